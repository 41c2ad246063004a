// Drives Debian's chromium (headless, puppeteer-core) through the door server's play page, as a
// caller on a phone: the opening picture read from the terminal's buffer, a detective's name
// typed, moves made with the keyboard and with the on-screen pad (touch), P and Q pressed, the
// Hall of Fame seen; a screenshot into the build folder; then the same link again and a dead
// link, each refused with a message on the page; on the board's guest page (no token) a guest's
// name and PIN let her play, and a wrong PIN is refused and the form offered again. Prints one
// JSON line of what it saw.
//
//   node play_page.js SETTINGS_JSON
//   settings: {chromium, url, expiredUrl, guestUrl, screenshot}
"use strict";
const puppeteer = require("puppeteer-core");

const settings = JSON.parse(process.argv[2]);
const seen = {};

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function screenRows(page) {
  return page.evaluate(() => {
    if (!window.quillmoor) return [];
    const term = window.quillmoor.term;
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      rows.push(line ? line.translateToString(true) : "");
    }
    return rows;
  });
}

async function waitFor(page, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let rows = [];
  while (Date.now() < end) {
    rows = await screenRows(page);
    if (test(rows)) return rows;
    await sleep(100);
  }
  throw new Error("waited in vain for " + what + "; screen:\n" + rows.join("\n"));
}

const hasText = (needle) => (rows) => rows.join("\n").includes(needle);

async function statusText(page, needle, timeout = 15000) {
  const end = Date.now() + timeout;
  let text = "";
  while (Date.now() < end) {
    text = await page.$eval("#status", (element) => element.textContent);
    if (text.includes(needle)) return text;
    await sleep(100);
  }
  throw new Error("the page's status never said " + JSON.stringify(needle) + ": " + text);
}

// What the page's live region says from now on, as a screen reader hears it: every text it
// is given, in order (each update replaces the last, so a screen drawn in several pieces is
// heard in several). Listening again forgets what was heard.
async function listen(page) {
  await page.evaluate(() => {
    window.heard = [];
    if (!window.hearing) {
      const spoken = document.getElementById("spoken");
      window.hearing = new MutationObserver(() => window.heard.push(spoken.textContent));
      window.hearing.observe(spoken, { childList: true, characterData: true, subtree: true });
    }
  });
}

// What the live region said since `listen`, once it has said every one of `needles` (or, when
// it does not within the time, what it said by then).
async function heardOnce(page, needles, timeout = 30000) {
  const end = Date.now() + timeout;
  let text = "";
  while (Date.now() < end) {
    text = await page.evaluate(() => window.heard.join("\n"));
    if (needles.every((needle) => text.includes(needle))) break;
    await sleep(100);
  }
  return text;
}

// Passes the pauses on the way into the case until its "Selection:" prompt. The live region is
// listened to afresh before each key, so that what it said since is the last screen's.
async function toSelection(page) {
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const rows = await screenRows(page);
    const text = rows.join("\n");
    if (rows.some((row) => row.includes("Selection:"))) return rows;
    if (rows.some((row) => row.startsWith("Do you question"))) {
      await listen(page);
      await page.keyboard.type("N");
      await sleep(300);
    } else if (text.includes("Press (ENTER) to Continue")) {
      await listen(page);
      await page.keyboard.press("Enter");
      await sleep(300);
    }
    await sleep(100);
  }
  throw new Error("no Selection: prompt:\n" + (await screenRows(page)).join("\n"));
}

// The way back the page offers once a visit is over: its link (when shown) and "Play again".
async function wayBack(page) {
  await page.waitForFunction(() => !document.getElementById("back").hidden, { timeout: 15000 });
  return page.evaluate(() => {
    const link = document.getElementById("back-link");
    return { link: link.hidden ? null : link.href, again: !document.getElementById("again").hidden };
  });
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: settings.chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
  try {
    const page = await browser.newPage();
    // A phone held upright: small, touch, and the terminal still shows the board's 80x25.
    await page.setViewport({ width: 412, height: 760, isMobile: true, hasTouch: true,
                             deviceScaleFactor: 1 });
    const started = Date.now();
    await page.goto(settings.url);
    await waitFor(page, hasText("Do you wish to read the player's instructions?"),
                  "the opening question");
    seen.firstScreenMillis = Date.now() - started;
    seen.size = await page.evaluate(() => [window.quillmoor.term.cols, window.quillmoor.term.rows]);
    seen.status = await statusText(page, "Connected");
    seen.padShown = await page.$eval("#pad", (pad) => getComputedStyle(pad).display !== "none");

    await page.keyboard.press("Enter");
    await waitFor(page, hasText("Enter the name of your Detective:"), "the name prompt");
    await page.keyboard.type("Holmes");
    await listen(page);
    await page.keyboard.press("Enter");
    let rows = await toSelection(page);
    seen.caseScreen = rows;
    seen.spoken = await heardOnce(page, ["Selection:", "Your assignment: Solve the Murder."]);

    // Moves: the keyboard's 8 and arrow, then the pad's buttons tapped.
    const moves = [];
    const step = async (how, act) => {
      const before = (await screenRows(page)).join("\n");
      await act();
      const after = await waitFor(page, (now) => now.join("\n") !== before, how, 5000)
                              .catch(() => null);
      moves.push([how, after !== null]);
      await sleep(200);
      await toSelection(page);
    };
    // From the front door the corridor leads north: up twice, down twice.
    await step("key 8", () => page.keyboard.type("8"));
    await step("arrow up", () => page.keyboard.press("ArrowUp"));
    await step("pad 2", () => page.tap('#pad button[data-key="2"]'));
    await step("pad 2", () => page.tap('#pad button[data-key="2"]'));
    seen.moves = moves;
    seen.movesMade = (await screenRows(page)).join("\n").match(/Moves made: *(\d+)/)[1];

    await page.keyboard.type("P");
    await sleep(1000);
    seen.afterP = await screenRows(page);
    await toSelection(page);
    await page.keyboard.type("Q");
    const end = Date.now() + 60000;
    for (;;) {
      rows = await screenRows(page);
      if (rows.join("\n").includes("Top Scores")) break;
      if (Date.now() > end) throw new Error("no Hall of Fame:\n" + rows.join("\n"));
      if (rows.join("\n").includes("Press (ENTER) to Continue")) await page.keyboard.press("Enter");
      await sleep(300);
    }
    seen.hallOfFame = rows;
    await page.screenshot({ path: settings.screenshot });
    // Through the rest of the Hall of Fame to the end of the visit.
    const ends = Date.now() + 60000;
    for (;;) {
      const status = await page.$eval("#status", (element) => element.textContent);
      if (!status.startsWith("Connected")) {
        seen.endStatus = status;
        seen.endBack = await wayBack(page);
        break;
      }
      if (Date.now() > ends) throw new Error("the visit did not end");
      if ((await screenRows(page)).join("\n").includes("Press (ENTER) to Continue"))
        await page.keyboard.press("Enter");
      await sleep(300);
    }

    // The same link again, and a dead one.
    const again = await browser.newPage();
    await again.goto(settings.url);
    seen.reused = await statusText(again, "used already");
    seen.reusedBack = await wayBack(again);
    const dead = await browser.newPage();
    await dead.goto(settings.expiredUrl);
    seen.expired = await statusText(dead, "expired");
    seen.expiredBack = await wayBack(dead);

    // The guest page: a name and PIN, then the game; the same name with a wrong PIN refused.
    const asGuest = async (pin) => {
      const guest = await browser.newPage();
      await guest.goto(settings.guestUrl);
      await statusText(guest, "Welcome, guest");
      await guest.type("#guest-name", "Ada Lovelace");
      await guest.type("#guest-pin", pin);
      await guest.click('#guest button[type="submit"]');
      return guest;
    };
    const ada = await asGuest("271828");
    await waitFor(ada, hasText("Do you wish to read the player's instructions?"),
                  "the guest's opening question");
    await ada.close();
    const wrong = await asGuest("1111");
    seen.wrongPin = await statusText(wrong, "not the PIN");
    seen.formAgain = await wrong.$eval("#guest", (form) => !form.hidden);
    seen.wrongPinBack = await wayBack(wrong);
  } finally {
    await browser.close();
  }
}

main().then(
  () => console.log(JSON.stringify(seen)),
  (error) => {
    console.log(JSON.stringify(Object.assign(seen, { error: String(error.stack || error) })));
    process.exitCode = 1;
  });
