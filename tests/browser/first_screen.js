// The play page's cost to a caller, as Debian's chromium sees it on loopback: the bytes fetched
// before the first screen (each response as sent over the wire, compressed where the server
// compresses it) and the time from opening the page to the first text in the terminal.
//
//   node first_screen.js SETTINGS_JSON      settings: {chromium, urls: [one fresh link per run]}
// Prints one JSON line: {bytes: {name: bytes}, millis: [one per run], loaded: [the page's load
// event, one per run]}.
"use strict";
const puppeteer = require("puppeteer-core");

const settings = JSON.parse(process.argv[2]);

async function run(browser, url) {
  const context = await browser.createBrowserContext();  // an empty cache each time
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  const names = new Map();
  const bytes = {};
  cdp.on("Network.responseReceived", (event) => {
    names.set(event.requestId, new URL(event.response.url).pathname);
  });
  cdp.on("Network.loadingFinished", (event) => {
    const name = names.get(event.requestId);
    if (name) bytes[name] = event.encodedDataLength;
  });
  const started = Date.now();
  await page.goto(url);
  const loaded = Date.now() - started;
  await page.waitForFunction(() => {
    const term = window.quillmoor && window.quillmoor.term;
    if (!term) return false;
    const buffer = term.buffer.active;
    for (let y = 0; y < term.rows; y++) {
      const line = buffer.getLine(y);
      if (line && line.translateToString(true).trim() !== "") return true;
    }
    return false;
  }, { polling: 10, timeout: 30000 });
  const millis = Date.now() - started;
  await context.close();
  return { bytes, millis, loaded };
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: settings.chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
  const result = { bytes: {}, millis: [], loaded: [] };
  try {
    for (const url of settings.urls) {
      const one = await run(browser, url);
      result.bytes = one.bytes;
      result.millis.push(one.millis);
      result.loaded.push(one.loaded);
    }
  } finally {
    await browser.close();
  }
  console.log(JSON.stringify(result));
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
