import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { after, before, test } from "node:test";
import { databaseFile, launch, newConfigHome, rootText, startDisplay, waitFor } from "./harness.mjs";

const banner = "SQLite를 열지 못해 현재 실행에서는 기기 기본 저장소를 사용합니다.";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

test("a database that cannot be opened gives the fallback banner and the program keeps running", async () => {
  const configHome = newConfigHome();
  // A folder where the database file should be.
  mkdirSync(databaseFile(configHome), { recursive: true });
  const app = await launch({ display: display.display, configHome });
  try {
    const { main, participant } = app.pages;
    for (const page of [main, participant]) {
      await waitFor(async () => (await rootText(page)).includes(banner), { what: "the fallback banner" });
      assert.equal(await page.$eval(".desktop-storage-warning", (element) => element.getAttribute("role")), "alert");
    }
    assert.ok(app.stderr.some((line) => line.startsWith("PLUMORA SQLite initialization failed")), app.stderr.join("\n"));
    assert.match(await rootText(participant), /아직 코트를 준비하고 있어요/);

    // Still running: the board's clock goes on and the process has not ended.
    const clock = await participant.$eval(".board-clock", (element) => element.textContent);
    await waitFor(async () => (await participant.$eval(".board-clock", (element) => element.textContent)) !== clock, { timeoutMs: 8000, what: "the clock" });
    assert.equal(app.child.exitCode, null);
  } finally {
    await app.stop();
  }
});
