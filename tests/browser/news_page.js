// The board's web page (web/index.html of a game directory) in Debian's chromium: at each size
// asked for, whether the page scrolls sideways, its text as a reader sees it, and a screenshot.
//
//   node news_page.js SETTINGS_JSON     settings: {chromium, url, sizes: [[w, h], ...], shots: [path, ...]}
// Prints one JSON line: {pages: [{width, scrollWidth, text, scripts}, ...]} or {error}.
"use strict";
const puppeteer = require("puppeteer-core");

const settings = JSON.parse(process.argv[2]);

(async () => {
  const browser = await puppeteer.launch({
    executablePath: settings.chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--allow-file-access-from-files"],
  });
  const pages = [];
  try {
    for (let i = 0; i < settings.sizes.length; i++) {
      const [width, height] = settings.sizes[i];
      const page = await browser.newPage();
      await page.setViewport({ width, height, isMobile: width < 600, hasTouch: width < 600 });
      await page.goto(settings.url, { waitUntil: "load" });
      pages.push(await page.evaluate(() => ({
        width: window.innerWidth,
        scrollWidth: document.documentElement.scrollWidth,
        text: document.body.innerText,
        scripts: document.scripts.length,
        pictureLoaded: Array.from(document.images).every((img) => img.complete && img.naturalWidth > 0),
      })));
      if (settings.shots && settings.shots[i]) await page.screenshot({ path: settings.shots[i], fullPage: true });
      await page.close();
    }
    console.log(JSON.stringify({ pages }));
  } catch (error) {
    console.log(JSON.stringify({ error: String(error) }));
    process.exitCode = 1;
  } finally {
    await browser.close();
  }
})();
