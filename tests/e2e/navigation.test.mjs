import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launch, newConfigHome, rootText, startDisplay, waitFor } from "./harness.mjs";

const noCourts = "아직 코트를 준비하고 있어요";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

const pageLoads = (lines) => lines.filter((line) => line.startsWith("[PLUMORA_PAGE_LOAD]"));

test("the page never leaves its document, and SIGTERM ends the program as closing it would", async () => {
  const app = await launch({ display: display.display, configHome: newConfigHome() });
  try {
    const { participant } = app.pages;
    await waitFor(async () => (await rootText(participant)).includes(noCourts), { what: "the no-courts state" });
    await waitFor(() => pageLoads(app.stderr).some((line) => line.includes("label=participant event=Finished")), { what: "the first load" });

    const refused = [
      "plumora://app/etc/passwd",
      "/etc/passwd",
      "/",
      "/display",
      "/brand/plumora-mark.svg",
      "/index.html/../favicon.svg",
      "plumora://other/index.html",
      "data:text/html,<p>away</p>",
      "https://example.com/",
    ];
    for (const target of refused) {
      const loadsBefore = pageLoads(app.stderr).length;
      await participant.evaluate((address) => {
        window.location.href = address;
      }, target);
      // A navigation that went through would replace the document within this time.
      await new Promise((resolve) => setTimeout(resolve, 400));
      assert.match(await rootText(participant), new RegExp(noCourts), `after ${target}`);
      assert.equal(new URL(await participant.evaluate(() => location.href)).pathname, "/index.html", `after ${target}`);
      assert.deepEqual(pageLoads(app.stderr).slice(loadsBefore), [], `page-load lines after ${target}`);
    }

    // The engine commits about:blank without asking; the window takes its document back.
    const loadsBeforeBlank = pageLoads(app.stderr).length;
    await participant.evaluate(() => {
      window.location.href = "about:blank";
    });
    await waitFor(async () => (await rootText(participant).catch(() => "")).includes(noCourts), { what: "the board back after about:blank" });
    assert.equal(new URL(await participant.evaluate(() => location.href)).pathname, "/index.html");
    assert.ok(pageLoads(app.stderr).slice(loadsBeforeBlank).every((line) => line.includes("url=plumora://app/index.html")), app.stderr.join("\n"));

    // The index document itself and its reload still load, and the board comes back.
    const loadsBefore = pageLoads(app.stderr).length;
    await participant.reload();
    await waitFor(async () => (await rootText(participant)).includes(noCourts), { what: "the board after the reload" });
    await waitFor(() => pageLoads(app.stderr).slice(loadsBefore).some((line) => line.includes("label=participant event=Finished url=plumora://app/index.html")), { what: "the reload's Finished line" });

    // A polite stop (logout, shutdown, kill) runs the last flush and ends with status 0.
    app.child.kill("SIGTERM");
    const ended = await Promise.race([app.exited, new Promise((resolve) => setTimeout(() => resolve(null), 10_000))]);
    assert.deepEqual(ended, { code: 0, signal: null });
  } finally {
    await app.stop();
  }
});
