// The first half of a club evening in the real program: setup at an empty start,
// registration at the door, and the evening coming back after restarts.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  byName, hallTv, laptop, launch, median, newConfigHome, readStoredKey, readStoredText, rootText, shot, startDisplay,
  waitFor, writeStoredEvening,
} from "./harness.mjs";
import { register } from "./evening.mjs";

const typedHostileName = "<img src=x>";
const storedHostileName = "<img src=x onerror=alert(1)>";
const noCourts = "아직 코트를 준비하고 있어요";
const longName = "가나다라마바사아자차카타파하".repeat(15).slice(0, 200);

// Twelve people at the door: name, gender button, grade, what they hand in, remembered.
const arrivals = [
  ["김민준", "남자", "A조", "confirmed", true],
  ["이서준", "남자", "A조", "confirmed", true],
  ["박도윤", "남자", "B조", "confirmed", false],
  ["최예준", "남자", "C조", "pending", false],
  ["정시우", "남자", "C조", "confirmed", false],
  ["강하준", "남자", "D조", "confirmed", false],
  [typedHostileName, "남자", "E조", "confirmed", false],
  ["조서연", "여자", "A조", "confirmed", true],
  ["윤지우", "여자", "B조", "confirmed", false],
  ["장하은", "여자", "C조", "exempt", false],
  ["임수아", "여자", "C조", "pending", false],
  ["한지민", "여자", "D조", "confirmed", false],
];

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

const textOf = (page) => rootText(page);
// The frame scrolls inside its main area, below the placement strip.
const scrollToTop = (page) => page.$eval(".frame-main", (area) => area.scrollTo(0, 0));
const scrollToGroups = (page) =>
  page.$eval(".frame-main", (area) => {
    const group = document.querySelector(".grade-group").getBoundingClientRect();
    area.scrollTo(0, area.scrollTop + group.top - area.getBoundingClientRect().top - 120);
  });
const until = (page, text, what = text) =>
  waitFor(async () => (await textOf(page)).includes(text), { what });

async function setUpFourCollectCourts(main) {
  await until(main, "몇 개인가요?", "the setup wizard");
  await (await byName(main, "코트 한 개 늘리기")).click();
  await waitFor(() => main.$eval("#setup-count", (input) => input.value === "3"), { what: "three courts" });
  await (await byName(main, "코트 한 개 늘리기")).click();
  await waitFor(() => main.$eval("#setup-count", (input) => input.value === "4"), { what: "four courts" });
  const collect = await main.$eval('[data-mode="collect"]', (card) => card.getAttribute("aria-checked"));
  assert.equal(collect, "true");
  await shot(main, "setup-step-1.png", laptop);
  await (await byName(main, "코트 번호 정하기 →")).click();
  await until(main, "4개 코트의 번호를 정해 주세요.");
  assert.match(await textOf(main), /선택 예정\s*4개 코트/);
  assert.equal(await main.$eval("#setup-range-start", (input) => input.value), "1");
  assert.equal(await main.$eval("#setup-range-end", (input) => input.value), "4");
  await shot(main, "setup-step-2.png", laptop);
  await (await byName(main, "참가자 등록으로 이동 →")).click();
  await until(main, "참가자 등록", "the roster screen");
}

test("an evening set up from an empty start comes back after restarts", { timeout: 600_000 }, async () => {
  const configHome = newConfigHome();
  let app = await launch({ display: display.display, configHome });
  try {
    const { main, participant } = app.pages;
    const dialogs = [];
    main.on("dialog", async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.dismiss();
    });
    // Before any setup the participant window waits for courts, without an error.
    await until(participant, noCourts, "the participant board's no-courts state");
    assert.doesNotMatch(await rootText(participant), /오류|불러오지 못했습니다/);
    await setUpFourCollectCourts(main);

    // The participant window follows the new courts without an error.
    await waitFor(async () => !(await rootText(participant)).includes(noCourts), { what: "the participant board to see the courts" });
    assert.doesNotMatch(await rootText(participant), /오류|불러오지 못했습니다/);

    const clicks = [];
    for (const arrival of arrivals) clicks.push(await register(main, arrival));
    console.log(`click to morphed page (register → check-in dialog): median ${median(clicks).toFixed(1)} ms over ${clicks.length}`);

    const text = await textOf(main);
    // Groups by grade with counts, and both columns of each group.
    assert.match(text, /A조\s*3명/);
    assert.match(text, /C조\s*4명/);
    assert.match(text, /E조\s*1명/);
    assert.match(text, /오늘의 참가자\s*12/);
    // Required: 7 men x 3 + 4 women x 2 (one woman exempt) = 29; submitted: all but two pending and the exempt.
    assert.match(text, /필요\s*29\s*개/);
    assert.match(text, /제출\s*24\s*개/);
    assert.match(text, /부족\s*5\s*개/);
    assert.match(text, /콕 부족 5/);
    assert.match(text, /평균 15분 경기/);
    // Seven men and five women fill two courts with doubles that keep the rules.
    assert.match(text, /2개 코트 매칭 가능/);
    assert.match(text, /2개 코트의 게임을 만들 수 있어요/);
    assert.doesNotMatch(text, /전체화면 종료/, "no click landed on the top bar's fullscreen toggle");
    assert.ok(text.includes(typedHostileName), "the hostile name shows as text");
    assert.equal(await main.$$eval('img[src="x"]', (images) => images.length), 0);
    assert.deepEqual(dialogs, []);
    await scrollToTop(main);
    await shot(main, "roster-laptop.png", laptop);
    await shot(main, "roster-hall-tv.png", hallTv);
    await scrollToGroups(main);
    await shot(main, "roster-groups-laptop.png", laptop);

    // Restart: the same evening and view, no wizard.
    await app.stop({ keepConfig: true });
    app = await launch({ display: display.display, configHome });
    await until(app.pages.main, "오늘의 참가자", "the roster after a restart");
    const again = await textOf(app.pages.main);
    assert.doesNotMatch(again, /몇 개인가요\?/);
    assert.match(again, /오늘의 참가자\s*12/);
    assert.match(again, /코트 4개 · 1, 2, 3, 4번/);
    assert.match(again, /부족\s*5\s*개/);
    assert.equal(readStoredText(configHome, "plumora-admin-view-v1"), "players");
    await shot(app.pages.main, "frame-after-restart.png", laptop);
    await shot(app.pages.main, "frame-after-restart-hall-tv.png", hallTv);

    // An evening begun yesterday, with a hostile and a very long name stored in it.
    await app.stop({ keepConfig: true });
    const courts = readStoredKey(configHome, "plumora-courts-v1");
    const players = readStoredKey(configHome, "plumora-players-v1");
    const yesterday = Date.now() - 86_400_000;
    const stored = (id, name) => ({ ...players[0], id, name });
    writeStoredEvening(configHome, {
      "plumora-courts-v1": { ...courts, sessionStartedAt: yesterday },
      "plumora-players-v1": [...players, stored("hostile", storedHostileName), stored("long", longName)],
    }, String(Date.now()));
    app = await launch({ display: display.display, configHome });
    const main2 = app.pages.main;
    await until(main2, "이전 운영 상태가 남아 있어요", "the previous-evening prompt");
    const promptText = await main2.$eval(".dialog-prompt", (dialog) => dialog.innerText);
    assert.match(promptText, /\d{4}년 \d{1,2}월 \d{1,2}일 \(.\)에 시작한 운영 기록입니다\./);
    assert.match(promptText, /참가자\s*14\s*명/);
    assert.match(promptText, /사용 코트\s*4\s*개/);
    assert.equal(await main2.$$eval('img[src="x"]', (images) => images.length), 0);
    await shot(main2, "previous-evening-prompt.png", laptop);

    await (await byName(main2, "오늘 새 운영 시작", ".dialog-prompt")).click();
    await until(main2, "몇 개인가요?", "the wizard of a new evening");
    await until(app.pages.participant, noCourts, "the participant board without courts after the new evening");
    // The wizard keeps its last fields; the saved profiles stay for the new evening.
    assert.equal(await main2.$eval("#setup-count", (input) => input.value), "4");
    await (await byName(main2, "코트 번호 정하기 →")).click();
    await (await byName(main2, "참가자 등록으로 이동 →")).click();
    await until(main2, "저장된 참가자 관리", "the saved-profile manager");
    const fresh = await textOf(main2);
    assert.match(fresh, /저장된 참가자 관리\s*3/);
    assert.match(fresh, /아직 참가자가 없어요/);
    assert.equal(readStoredKey(configHome, "plumora-game-history-v1")?.length ?? 0, 0);
  } finally {
    await app.stop();
  }
});
