import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";
import { buttonWithText, phases, sixteenOnFourCourts, textHas, until } from "./board_steps.mjs";
import { artifacts, byName, launch, laptop, newConfigHome, shot, startDisplay, waitFor } from "./harness.mjs";

const phoneViewport = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const chromium = process.env.PLUMORA_CHROMIUM ?? "/usr/bin/chromium";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// Debian's chromium, headless, as a phone in the hall would open the address.
async function openPhone() {
  const profile = mkdtempSync(path.join(tmpdir(), "plumora-phone-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`],
  });
  const page = await browser.newPage();
  await page.setViewport(phoneViewport);
  return {
    page,
    async close() {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

const phoneText = (page) => page.evaluate(() => document.body.innerText);
const phoneShot = async (page, name) => {
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, name), fullPage: false });
};

test("a player follows their next game on their phone", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  let phone;
  try {
    const { main } = app.pages;
    await main.setViewport(laptop);
    await sixteenOnFourCourts(main);
    await (await byName(main, "전체 자동 편성")).click();
    await until(async () => (await phases(main)).join() === "READY,READY,READY,READY", "four READY courts");
    await (await byName(main, "모든 코트 시작 4")).click();
    await until(async () => (await phases(main)).join() === "PLAYING,PLAYING,PLAYING,PLAYING", "four courts in play");

    // The operator turns it on by its label and reads the address off the sidebar.
    await (await byName(main, "휴대폰 현황판 켜기")).click();
    await until(textHas(main, "휴대폰 현황판 켜짐"), "the phone board on");
    const url = await main.$eval(".sidebar-phone-url", (element) => element.textContent);
    assert.match(url, /^http:\/\/[\d.]+:\d+\/b\/[0-9a-f]{32}\/$/);
    assert.ok(await main.$(".sidebar-phone-qr svg"), "the QR code beside the address");
    await shot(main, "phone-board-operator-sidebar.png", laptop);
    const participantHasQr = await waitFor(() => app.pages.participant.$(".phone-corner svg"), { what: "the QR corner of the players' board" });
    assert.ok(participantHasQr);
    await shot(app.pages.participant, "phone-board-players-corner.png", { width: 1920, height: 1080 });

    // The first player of court 1's next game picks their name.
    // (one of them who is not playing on a court right now).
    const nextNames = await main.$eval("#region-board-court-1 .queue-item .queue-names", (names) => names.textContent.split(/[^\uAC00-\uD7A3]+/).filter(Boolean));
    const playing = await main.$$eval(".phase-block .player-name", (names) => names.map((name) => name.textContent.trim()));
    const nextName = nextNames.find((name) => !playing.includes(name));
    assert.ok(nextName, "someone of court 1's next game is not on a court");
    phone = await openPhone();
    const page = phone.page;
    const answer = await page.goto(url, { waitUntil: "domcontentloaded" });
    assert.equal(answer.status(), 200);
    assert.equal(answer.headers()["x-content-type-options"], "nosniff");
    await waitFor(() => page.$("select[aria-label='내 이름']"), { what: "the name picker" });
    await phoneShot(page, "phone-board-pick-name.png");
    const optionValue = await page.$$eval("select option", (options, name) => options.find((o) => o.textContent.startsWith(`${name} ·`))?.value, nextName);
    await page.select("select[aria-label='내 이름']", optionValue);
    await waitFor(async () => (await phoneText(page)).includes("1번 코트 다음 경기예요"), { what: "내 경기: next on court 1" });
    await phoneShot(page, "phone-board-next-game.png");

    // Court 1 ends and its next game goes up: the phone says so within a second or so.
    await (await byName(main, "종료", '[aria-label="1번 코트 경기 시간"]')).click();
    await until(textHas(main, "1번 코트 경기를 종료했어요"), "the end-game prompt");
    await page.evaluate(() => {
      window.plumoraSeen = undefined;
      new MutationObserver((_, observer) => {
        if (!document.body.innerText.includes("1번 코트 경기 준비")) return;
        observer.disconnect();
        window.plumoraSeen = Date.now();
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    const promoted = Date.now();
    await (await byName(main, "1번 코트 다음 경기 올리기, 경기는 시작하지 않음")).click();
    const seen = await waitFor(() => page.evaluate(() => window.plumoraSeen), { timeoutMs: 10_000, what: "the phone to follow" });
    console.log(`phone board: the promoted game shown after ${seen - promoted} ms`);
    assert.ok(seen - promoted <= 5000, `shown after ${seen - promoted} ms`);
    await phoneShot(page, "phone-board-ready.png");
    await page.evaluate(() => document.querySelector(".courts").scrollIntoView());
    await phoneShot(page, "phone-board-courts.png");

    // A wrong token is not found.
    const wrong = url.replace(/[0-9a-f]{32}/, "0".repeat(32));
    const other = await phone.page.browser().newPage();
    assert.equal((await other.goto(wrong)).status(), 404);
    await other.close();

    // Turned off, the page says the board is closed.
    await (await buttonWithText(main, "휴대폰 현황판 끄기")).click();
    await waitFor(async () => (await phoneText(page)).includes("현황판이 닫혔어요"), { timeoutMs: 10_000, what: "the closed board" });
    await phoneShot(page, "phone-board-closed.png");
    assert.equal(await app.pages.participant.$(".phone-corner"), null, "the corner goes with it");
  } finally {
    await phone?.close();
    await app.stop();
  }
});
