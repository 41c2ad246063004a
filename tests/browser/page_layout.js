// Opens the play page in Debian's chromium (headless, puppeteer-core) at several window sizes,
// one fresh link each, and measures how the 80x25 screen sits: the terminal's size, the screen's
// and the pad's boxes, the height of one row, the gap between screen and pad, the terminal's
// palette and the colour behind its text. A screenshot of each into the build folder. Prints one
// JSON line: {views: [{name, ...measures}]}.
//
//   node page_layout.js SETTINGS_JSON
//   settings: {chromium, views: [{name, width, height, touch, url, screenshot}]}
"use strict";
const puppeteer = require("puppeteer-core");

const settings = JSON.parse(process.argv[2]);
const seen = { views: [] };

async function measure(page) {
  return page.evaluate(() => {
    const term = window.quillmoor.term;
    const box = (id) => {
      const element = document.getElementById(id);
      const rect = element.getBoundingClientRect();
      return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
               shown: getComputedStyle(element).display !== "none" };
    };
    const screen = box("screen");
    const pad = box("pad");
    const viewport = term.element.querySelector(".xterm-viewport");
    return {
      size: [term.cols, term.rows],
      screen, pad,
      rowHeight: (screen.bottom - screen.top) / term.rows,
      // The gap below the screen to the pad (upright), or beside it (on its side).
      gapBelow: pad.top - screen.bottom,
      gapBeside: pad.left - screen.right,
      window: [window.innerWidth, window.innerHeight],
      theme: term.options.theme,
      behindText: getComputedStyle(viewport).backgroundColor,
      status: document.getElementById("status").textContent,
    };
  });
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: settings.chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
  try {
    for (const view of settings.views) {
      const page = await browser.newPage();
      await page.setViewport({ width: view.width, height: view.height, isMobile: view.touch,
                               hasTouch: view.touch, deviceScaleFactor: 1 });
      await page.goto(view.url);
      await page.waitForFunction(() => {
        const term = window.quillmoor && window.quillmoor.term;
        if (!term) return false;
        const line = term.buffer.active.getLine(term.buffer.active.viewportY);
        return document.getElementById("status").textContent.startsWith("Connected") &&
               [...Array(term.rows).keys()].some((y) => {
                 const row = term.buffer.active.getLine(y);
                 return row && row.translateToString(true).includes("instructions");
               }) && line !== undefined;
      }, { polling: 100, timeout: 30000 });
      const measured = await measure(page);
      if (!view.touch) {
        // A mouse drags across the opening question's words; the selection is those words.
        const row = await page.evaluate(() => {
          const term = window.quillmoor.term;
          for (let y = 0; y < term.rows; y++) {
            const text = term.buffer.active.getLine(y).translateToString(true);
            if (text.startsWith("Do you wish")) return y;
          }
          return -1;
        });
        const box = await page.$eval(".xterm-screen", (element) => {
          const rect = element.getBoundingClientRect();
          return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
        });
        const cellWidth = box.width / 80, cellHeight = box.height / 25;
        const y = box.top + (row + 0.5) * cellHeight;
        await page.mouse.move(box.left + 0.5 * cellWidth, y);
        await page.mouse.down();
        await page.mouse.move(box.left + 40 * cellWidth, y, { steps: 5 });
        await page.mouse.move(box.left + 78.5 * cellWidth, y, { steps: 5 });
        await page.mouse.up();
        measured.selected = await page.evaluate(() => window.quillmoor.term.getSelection());
      }
      await page.screenshot({ path: view.screenshot });
      seen.views.push(Object.assign({ name: view.name }, measured));
      await page.close();
    }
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
