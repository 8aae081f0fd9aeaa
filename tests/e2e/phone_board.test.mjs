import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";
import { men, phases, register, setUpFourPersonalCourts, textHas, until, women } from "./board_steps.mjs";
import { artifacts, byName, rootText, launch, laptop, newConfigHome, shot, startDisplay, waitFor } from "./harness.mjs";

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

// Twenty at the door on four courts: four of them wait while the others play.
const latecomers = [["문지훈", "남"], ["배수민", "여"], ["홍태오", "남"], ["노하린", "여"]];
async function twentyOnFourCourts(main) {
  await setUpFourPersonalCourts(main);
  for (let i = 0; i < 8; ++i) {
    await register(main, men[i], "남");
    await register(main, women[i], "여");
  }
  for (const [name, gender] of latecomers) await register(main, name, gender);
  await until(async () => /오늘의 참가자\s*20명/.test(await rootText(main)), "twenty on the roster");
  await (await byName(main, "PLUMORA 운영판으로")).click();
  await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
}

// A court whose next game holds someone who is not on a court now, and the other courts
// whose players that game waits for (fewest first).
async function courtWithFreeNextGame(main) {
  const courts = [];
  for (const court of [1, 2, 3, 4]) {
    const onCourt = await main.$$eval(`#region-board-court-${court} .player-name`, (all) => all.map((name) => name.textContent.trim()));
    const next = await main.$eval(`#region-board-court-${court} .queue-item .queue-names`,
      (names) => names.textContent.split(/[^\uAC00-\uD7A3]+/).filter(Boolean)).catch(() => []);
    courts.push({ court, onCourt, next });
  }
  console.log(`phone board: ${courts.map(({ court, onCourt, next }) => `court ${court} [${onCourt}] next [${next}]`).join("; ")}`);
  const courtOf = new Map(courts.flatMap(({ court, onCourt }) => onCourt.map((name) => [name, court])));
  const choices = [];
  for (const { court, next } of courts) {
    const free = next.filter((name) => !courtOf.has(name));
    const waitsFor = [...new Set(next.map((name) => courtOf.get(name)).filter((other) => other && other !== court))];
    if (free.length > 0) choices.push({ court, name: free[0], waitsFor });
  }
  return choices.sort((a, b) => a.waitsFor.length - b.waitsFor.length)[0] ?? null;
}

async function endGame(main, court, answer) {
  await (await byName(main, "종료", `[aria-label="${court}번 코트 경기 시간"]`)).click();
  await until(textHas(main, `${court}번 코트 경기를 종료했어요`), "the end-game prompt");
  if (!answer) return;
  await (await byName(main, answer)).click();
  await until(async () => !(await rootText(main)).includes(`${court}번 코트 경기를 종료했어요`), "the prompt closed");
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
    await twentyOnFourCourts(main);
    await (await byName(main, "전체 자동 편성")).click();
    await until(async () => (await phases(main)).join() === "READY,READY,READY,READY", "four READY courts");
    await (await byName(main, "모든 코트 시작 4")).click();
    await until(async () => (await phases(main)).join() === "PLAYING,PLAYING,PLAYING,PLAYING", "four courts in play");

    // The operator turns it on by its label and reads the address off the sidebar.
    await (await byName(main, "휴대폰 현황판 켜기")).click();
    await until(textHas(main, "휴대폰 현황판 켜짐"), "the phone board on");
    const url = await main.$eval(".sidebar-phone-url", (element) => element.textContent);
    assert.match(url, /^http:\/\/[\d.]+:\d+\/b\/[0-9a-f]{32}\/$/);
    assert.equal(await main.$(".sidebar-phone-qr svg"), null, "the QR code waits to be asked for");
    await shot(main, "phone-board-operator-sidebar.png", laptop);
    await (await byName(main, "휴대폰 현황판 QR 코드 보기")).click();
    await waitFor(() => main.$(".sidebar-phone-qr svg"), { what: "the QR code under the address" });
    await shot(main, "phone-board-operator-qr.png", laptop);
    await (await byName(main, "휴대폰 현황판 QR 코드 숨기기")).click();
    await waitFor(async () => (await main.$(".sidebar-phone-qr")) === null, { what: "the QR code put away" });
    const participantHasQr = await waitFor(() => app.pages.participant.$(".phone-corner svg"), { what: "the QR corner of the players' board" });
    assert.ok(participantHasQr);
    await shot(app.pages.participant, "phone-board-players-corner.png", { width: 1920, height: 1080 });
    await shot(app.pages.participant, "phone-board-players-corner-720.png", { width: 1280, height: 720 });

    // Someone waiting for a court's next game picks their name.
    const pick = await courtWithFreeNextGame(main);
    assert.ok(pick, "a next game that holds someone not on a court");
    const { court, name: nextName, waitsFor } = pick;
    phone = await openPhone();
    const page = phone.page;
    const answer = await page.goto(url, { waitUntil: "domcontentloaded" });
    assert.equal(answer.status(), 200);
    assert.equal(answer.headers()["x-content-type-options"], "nosniff");
    await waitFor(() => page.$("select[aria-label='내 이름']"), { what: "the name picker" });
    await phoneShot(page, "phone-board-pick-name.png");
    const optionValue = await page.$$eval("select option", (options, name) => options.find((o) => o.textContent.startsWith(`${name} ·`))?.value, nextName);
    await page.select("select[aria-label='내 이름']", optionValue);
    await waitFor(async () => (await phoneText(page)).includes(`${court}번 코트 다음 경기예요`), { what: `내 경기: next on court ${court}` });
    await phoneShot(page, "phone-board-next-game.png");

    // The court's game ends and its next game goes up: the phone says so within a second or so.
    // The games its players are still in end first, so that it can go up.
    for (const other of waitsFor) await endGame(main, other, "종료만 하기");
    await endGame(main, court);
    await page.evaluate((court) => {
      window.plumoraSeen = undefined;
      new MutationObserver((_, observer) => {
        if (!document.body.innerText.includes(`${court}번 코트 경기 준비 — 코트로 와 주세요`)) return;
        observer.disconnect();
        window.plumoraSeen = Date.now();
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    }, court);
    const promoted = Date.now();
    await (await byName(main, `${court}번 코트 다음 경기 올리기, 경기는 시작하지 않음`)).click();
    const seen = await waitFor(() => page.evaluate(() => window.plumoraSeen), { timeoutMs: 10_000, what: "the phone to follow" })
      .catch(async (error) => {
        await shot(main, "phone-board-failed-operator.png", laptop);
        await phoneShot(page, "phone-board-failed-phone.png");
        console.log(`phone board: the phone shows ${JSON.stringify((await phoneText(page)).slice(0, 300))}`);
        throw error;
      });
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
    await (await byName(main, "휴대폰 현황판 끄기")).click();
    await waitFor(async () => (await phoneText(page)).includes("현황판이 닫혔어요"), { timeoutMs: 10_000, what: "the closed board" });
    assert.ok(!(await phoneText(page)).includes("코트 현황"), "the courts are put away");
    await phoneShot(page, "phone-board-closed.png");
    assert.equal(await app.pages.participant.$(".phone-corner"), null, "the corner goes with it");
  } finally {
    await phone?.close();
    await app.stop();
  }
});
