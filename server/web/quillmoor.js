// The play page: one terminal (xterm.js) on the door server's socket for this board.
//
// The link is /TAG/?token=...; the socket is /TAG/socket?token=...&cols=80&rows=25. Keys go out as
// binary messages (UTF-8); the door's bytes come back as binary messages. On a guest board (the
// server answers /TAG/guests) the page without a token asks for a name and PIN, and the socket,
// opened without a token, sends them first as the text message "guest NAME" LF PIN (never in the
// link, which proxies may log). The terminal is always the board's 80x25, scaled to the window:
// the full width when the window stands upright (the pad right under it), the full height when it
// lies on its side (the pad beside it).
"use strict";
(function () {
  const COLS = 80, ROWS = 25;
  const BASE_FONT = 20, SMALLEST_FONT = 4, LARGEST_FONT = 40;
  // The sixteen colours of a DOS ANSI screen, on true black.
  const DOS_THEME = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa", cursorAccent: "#000000",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  const status = document.getElementById("status");
  const spoken = document.getElementById("spoken");
  const screen = document.getElementById("screen");
  const encoder = new TextEncoder();
  const token = new URLSearchParams(location.search).get("token") || "";
  // The token is good once: it leaves the address bar so that a reload does not offer it again.
  history.replaceState(null, "", location.pathname);

  function say(text, problem) {
    status.textContent = text;
    status.classList.toggle("problem", !!problem);
  }

  const term = new Terminal({
    fontFamily: '"Quill Mono", "DejaVu Sans Mono", monospace',
    fontSize: BASE_FONT,
    cols: COLS,
    rows: ROWS,
    scrollback: 0,
    cursorBlink: true,
    theme: DOS_THEME,
  });

  // The terminal's own size in CSS pixels at its present font.
  function drawnSize() {
    const drawn = term.element && term.element.querySelector(".xterm-screen");
    return drawn ? { width: drawn.offsetWidth, height: drawn.offsetHeight } : null;
  }

  // The room the terminal may take: on its side (a touch screen wider than tall) the whole height
  // beside the pad; else the whole width above the pad (and below the status line and the form).
  function room() {
    const page = document.documentElement;  // the layout's size, whatever a pinch has zoomed
    const pad = document.getElementById("pad");
    const padShown = getComputedStyle(pad).display !== "none";
    const side = padShown && page.clientWidth > page.clientHeight;
    document.body.classList.toggle("side", side);
    if (side) {
      // The pad's column is as wide as its widest group of keys.
      let padWidth = 0;
      for (const group of pad.querySelectorAll(".group")) {
        if (!group.hidden) padWidth = Math.max(padWidth, group.offsetWidth);
      }
      return { width: page.clientWidth - padWidth - 12, height: page.clientHeight };
    }
    let above = 0;
    for (const element of [status, document.getElementById("back"),
                           document.getElementById("guest")]) {
      if (getComputedStyle(element).display !== "none") above += element.offsetHeight;
    }
    return { width: page.clientWidth,
             height: page.clientHeight - above - (padShown ? pad.offsetHeight : 0) };
  }

  // The font nearest the size that fills the room, then the last fraction as a scale, so that
  // the 80x25 screen meets the room's edge exactly and the pad sits right against it.
  function fitScreen() {
    const inner = term.element ? term.element.parentElement : null;
    if (!inner) return;
    const space = room();
    term.options.fontSize = BASE_FONT;
    let size = drawnSize();
    if (!size || !size.width || !size.height) return;
    const wanted = BASE_FONT * Math.min(space.width / size.width, space.height / size.height);
    term.options.fontSize = Math.max(SMALLEST_FONT,
                                     Math.min(LARGEST_FONT, Math.floor(wanted * 2) / 2));
    size = drawnSize();
    let scale = Math.min(space.width / size.width, space.height / size.height);
    // Without the pad nothing must sit against the screen: it keeps its own size where it fits,
    // so that a mouse selects exactly the text under it (for copying).
    if (getComputedStyle(document.getElementById("pad")).display === "none" && scale >= 1) {
      scale = 1;
    }
    inner.style.transform = "scale(" + scale + ")";
    screen.style.width = Math.floor(size.width * scale) + "px";
    screen.style.height = Math.floor(size.height * scale) + "px";
  }

  let socket = null;
  function send(data) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(encoder.encode(data));
  }

  // Screen readers hear the text that changes, not the walls: a row without box lines or blocks
  // (the game's message and prompt rows) is read whole; of a row drawn with them, only runs of
  // three words or more (a picture's caption, a panel's line) are read.
  const LINES = /[\u2500-\u259f]+/;
  function spokenParts(text) {
    if (!LINES.test(text)) return /[A-Za-z]{2,}/.test(text) ? [text] : [];
    return text.split(LINES).map((part) => part.trim())
               .filter((part) => part.split(/\s+/).length >= 3 && /[A-Za-z]{2,}/.test(part));
  }
  let shown = [];
  let speakTimer = 0;
  function speakChanges() {
    speakTimer = 0;
    const buffer = term.buffer.active;
    const now = [];
    const fresh = [];
    for (let y = 0; y < term.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      const text = line ? line.translateToString(true).trim() : "";
      now.push(text);
      if (text !== shown[y]) fresh.push(...spokenParts(text));
    }
    shown = now;
    if (fresh.length) spoken.textContent = fresh.join("\n");
  }

  // A way back when a visit ends or is refused: the board's own address, where its section names
  // one (the server answers /TAG/return), and for a guest another game.
  const back = document.getElementById("back");
  const backLink = document.getElementById("back-link");
  const again = document.getElementById("again");
  again.addEventListener("click", () => location.reload());
  function offerWayBack(asGuest) {
    fetch("return", { cache: "no-store" })
      .then((answer) => (answer.ok ? answer.text() : ""))
      .catch(() => "")
      .then((url) => {
        url = url.trim();
        if (/^https?:\/\//.test(url)) {
          backLink.href = url;
          backLink.hidden = false;
        }
        again.hidden = !asGuest;
        back.hidden = backLink.hidden && again.hidden;
        fitScreen();
      });
  }

  const guestForm = document.getElementById("guest");
  function connect(guest) {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    const url = scheme + "//" + location.host + location.pathname + "socket?" +
        (guest ? "" : "token=" + encodeURIComponent(token) + "&") +
        "cols=" + term.cols + "&rows=" + term.rows;
    socket = new WebSocket(url);
    socket.binaryType = "arraybuffer";
    socket.onopen = () => {
      if (guest) socket.send("guest " + guest.name + "\n" + guest.pin);
      say("Connected: " + term.cols + "x" + term.rows);
    };
    socket.onmessage = (event) => {
      term.write(new Uint8Array(event.data), () => {
        if (!speakTimer) speakTimer = setTimeout(speakChanges, 250);
      });
    };
    socket.onclose = (event) => {
      if (event.code === 1000) {
        say(event.reason || "The game has ended.");
      } else {
        say(event.reason || "The line to the game was lost.", true);
        // A refused guest (a wrong PIN, say) may try again.
        if (guest && event.code === 4000) {
          guestForm.hidden = false;
          fitScreen();
        }
      }
      spoken.textContent = status.textContent;
      offerWayBack(!!guest && event.code !== 4000);  // a refused guest has the form
    };
  }

  guestForm.addEventListener("submit", (event) => {
    event.preventDefault();
    const pin = document.getElementById("guest-pin");
    guestForm.hidden = true;
    fitScreen();
    connect({ name: document.getElementById("guest-name").value.trim(), pin: pin.value });
    pin.value = "";
    term.focus();
  });

  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(fitScreen, 100);
  });

  // The key pad: shown on touch screens.
  const named = { Enter: "\r", Esc: "\x1b", Back: "\x7f" };
  const letters = document.getElementById("letters");
  for (let code = 65; code <= 90; code++) {
    const button = document.createElement("button");
    button.dataset.key = String.fromCharCode(code);
    button.textContent = button.dataset.key;
    letters.appendChild(button);
  }
  const pad = document.getElementById("pad");
  // A tap leaves the keyboard's focus on the terminal, so typed keys still reach the game.
  pad.addEventListener("mousedown", (event) => event.preventDefault());
  pad.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button) return;
    if (button.id === "show-letters") {
      letters.hidden = !letters.hidden;
      button.setAttribute("aria-expanded", String(!letters.hidden));
      fitScreen();
    } else if (button.id === "type") {
      term.focus();  // brings up the phone's own keyboard
    } else if (button.dataset.key) {
      send(named[button.dataset.key] || button.dataset.key);
    }
  });
  if (window.matchMedia("(pointer: coarse)").matches || "ontouchstart" in window) {
    document.body.classList.add("touch");
  }

  // The terminal is measured in its own font, so it opens once the font is there.
  const fontReady = document.fonts ? document.fonts.load(LARGEST_FONT + 'px "Quill Mono"')
                                   : Promise.resolve();
  fontReady.catch(() => {}).then(() => {
    term.open(document.getElementById("terminal"));
    fitScreen();
    term.onData(send);
    term.focus();
    window.quillmoor = { term: term, theme: DOS_THEME };  // for the page's own tests
    if (token) {
      connect(null);
      return;
    }
    fetch("guests", { cache: "no-store" }).then((answer) => {
      if (!answer.ok) throw new Error();
      say("Welcome, guest.");
      guestForm.hidden = false;
      fitScreen();
      document.getElementById("guest-name").focus();
    }).catch(() => {
      say("This page is opened through a link from your board.", true);
      offerWayBack(false);
    });
  });
})();
