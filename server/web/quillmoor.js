// The play page: one terminal (xterm.js) on the door server's socket for this board.
//
// The link is /TAG/?token=...; the socket is /TAG/socket?token=...&cols=C&rows=R. Keys go out as
// binary messages (UTF-8), a new size as the text message "size C R"; the door's bytes come back
// as binary messages. On a guest board (the server answers /TAG/guests) the page without a token
// asks for a name and PIN, and the socket, opened without a token, sends them first as the text
// message "guest NAME" LF PIN (never in the link, which proxies may log). The terminal is never
// smaller than 80x24: the font shrinks to fit.
"use strict";
(function () {
  const MIN_COLS = 80, MIN_ROWS = 24;
  const LARGEST_FONT = 20, SMALLEST_FONT = 4;
  const status = document.getElementById("status");
  const spoken = document.getElementById("spoken");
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
    fontSize: LARGEST_FONT,
    cols: MIN_COLS,
    rows: MIN_ROWS,
    scrollback: 0,
    cursorBlink: true,
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);

  // The largest font (up to LARGEST_FONT) at which 80x24 fits, and then as many cells as fit.
  function fitScreen() {
    let size = LARGEST_FONT;
    let dims = null;
    for (; size >= SMALLEST_FONT; size -= 0.5) {
      term.options.fontSize = size;
      dims = fit.proposeDimensions();
      if (dims && dims.cols >= MIN_COLS && dims.rows >= MIN_ROWS) break;
    }
    const cols = Math.max(MIN_COLS, dims ? dims.cols : MIN_COLS);
    const rows = Math.max(MIN_ROWS, dims ? dims.rows : MIN_ROWS);
    if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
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
    resizeTimer = setTimeout(() => {
      const before = term.cols + "x" + term.rows;
      fitScreen();
      if (term.cols + "x" + term.rows !== before && socket &&
          socket.readyState === WebSocket.OPEN) {
        socket.send("size " + term.cols + " " + term.rows);
        say("Connected: " + term.cols + "x" + term.rows);
      }
    }, 150);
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
    window.quillmoor = { term: term };  // for the page's own test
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
    }).catch(() => say("This page is opened through a link from your board.", true));
  });
})();
