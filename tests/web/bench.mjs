// Opens the bench page in headless Chromium and prints what it measured.
//   node bench.mjs URL
import * as b from './browser.mjs';

const browser = await b.launch();
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(process.argv[2]);
  await page.waitForFunction(() => (window.tarvoBench || []).includes('done'), { timeout: 150000 });
  for (const line of await page.evaluate(() => window.tarvoBench)) if (line !== 'done') console.log(line);
} finally {
  await browser.close();
}
