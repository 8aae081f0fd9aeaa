// The rooms beside the board in the real program: after a few games played on the board,
// the statistics room shows who played with whom and leaves the board as it was; the
// gift raffle draws three different people; the load simulator runs 200 made-up
// participants on the evening's eight courts off the window's thread, its progress bar
// and clock moving while it runs.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { byName, hallTv, laptop, launch, newConfigHome, rootText, shot, startDisplay, waitFor } from "./harness.mjs";

const people = [
  ["김민준", "남", "A조"], ["이서준", "남", "B조"], ["박도윤", "남", "C조"], ["최예준", "남", "D조"],
  ["조서연", "여", "A조"], ["윤지우", "여", "B조"], ["장하은", "여", "C조"], ["임수아", "여", "D조"],
];

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

const until = (probe, what, timeoutMs = 20_000) => waitFor(probe, { what, timeoutMs });
const textHas = (page, text) => async () => (await rootText(page)).includes(text);
const phases = (page) => page.$$eval(".phase-block .phase-status", (all) => all.map((status) => status.textContent));

// The first link or button whose visible text holds `text` (icons stand before labels).
async function control(page, text) {
  const handle = await page.evaluateHandle((text) =>
    [...document.querySelectorAll("#root a, #root button")].find((element) => element.textContent.includes(text)) ?? null, text);
  const element = handle.asElement();
  if (!element) throw new Error(`nothing reads "${text}"`);
  return element;
}

async function setUpEightPersonalCourts(main) {
  await until(textHas(main, "몇 개인가요?"), "the setup wizard");
  for (let count = 3; count <= 8; ++count) {
    await (await byName(main, "코트 한 개 늘리기")).click();
    await waitFor(() => main.$eval("#setup-count", (input, count) => input.value === String(count), count), { what: `${count} courts` });
  }
  await (await control(main, "각자 개인 콕 사용")).click();
  await (await byName(main, "코트 번호 정하기 →")).click();
  await until(textHas(main, "8개 코트의 번호를 정해 주세요."), "the numbering step");
  await (await byName(main, "참가자 등록으로 이동 →")).click();
  await until(textHas(main, "참가자 등록"), "the roster screen");
}

async function register(main, [name, gender, grade]) {
  const box = await main.$("#roster-name");
  await box.click();
  await box.type(name);
  await waitFor(() => main.$eval("#roster-name", (input, name) => input.value === name, name));
  await (await byName(main, gender === "남" ? "M 남자" : "W 여자")).click();
  await (await byName(main, grade)).click();
  await (await byName(main, "+ 참가 명단에 들어가기")).click();
  await waitFor(() => main.$eval("#roster-name", (input) => input.value === ""), { what: `${name} registered` });
}

// Court 1's players as its card lists them: TEAM A, then TEAM B.
const courtOnePlayers = (main) => main.$$eval("#region-board-court-1 .player-name", (names) => names.map((name) => name.textContent));

test("the statistics room, the raffle and the simulator beside a played evening", { timeout: 420_000 }, async () => {
  const app = await launch({ display: display.display, configHome: newConfigHome() });
  try {
    const { main, participant } = app.pages;
    await main.setViewport(laptop);
    await setUpEightPersonalCourts(main);
    for (const person of people) await register(main, person);
    await until(async () => /오늘의 참가자\s*8명/.test(await rootText(main)), "eight on the roster");

    // Two games made, played and ended on the board.
    await (await byName(main, "PLUMORA 운영판으로")).click();
    await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
    await (await byName(main, "현재 경기 자동 매칭")).click();
    await until(async () => (await phases(main)).filter((phase) => phase === "READY").length === 2, "two READY courts");
    const [a1, a2, b1, b2] = await courtOnePlayers(main);
    await (await byName(main, "모든 코트 시작 2")).click();
    await until(async () => (await phases(main)).filter((phase) => phase === "PLAYING").length === 2, "two courts in play");
    for (const court of [1, 2]) {
      await (await byName(main, "종료", `[aria-label="${court}번 코트 경기 시간"]`)).click();
      await until(async () => (await phases(main))[court - 1] === "DONE", `court ${court} ended`);
    }
    const boardBefore = await main.$eval("#match-board", (board) => board.innerText);

    // The statistics room: the table and court 1's first player's games.
    await (await control(main, "운영 통계방")).click();
    await until(textHas(main, "오늘의 운영 통계방"), "the statistics room");
    const summary = await main.$eval(".stats-summary", (tiles) => tiles.innerText.replace(/\s+/g, " "));
    assert.match(summary, /참가자 8 명/);
    assert.match(summary, /완료 경기 2 게임/);
    assert.match(summary, /경기 수 차이 0 게임/);
    const table = await main.$$eval(".stats-row", (rows) => rows.map((row) => [...row.cells].map((cell) => cell.innerText.trim())));
    assert.equal(table.length, 8);
    const rowOf = (name) => table.find((cells) => cells[1].includes(name));
    for (const name of [a1, a2, b1, b2]) assert.deepEqual(rowOf(name).slice(2, 5), ["1", "0", "대기 가능"], name);
    await (await main.evaluateHandle((name) =>
      [...document.querySelectorAll(".stats-row")].find((row) => row.querySelector(".stats-name").textContent === name), a1)).asElement().click();
    await until(async () => (await main.$eval(".stats-history", (panel) => panel.innerText)).includes(`${a1}님의 경기`), "the history of the chosen participant");
    const history = await main.$eval(".stats-history", (panel) => panel.innerText);
    assert.match(history, /COURT 1/);
    assert.ok(history.includes(`파트너 ${a2}`), history);
    assert.ok(history.includes(`상대 ${b1} · ${b2}`), history);
    await shot(main, "statistics-room-laptop.png", laptop);
    await shot(main, "statistics-room-hall-tv.png", hallTv);
    await main.setViewport(laptop);

    // Back on the board: the same board.
    await (await control(main, "← 관리자 운영판으로")).click();
    await until(async () => Boolean(await main.$("#match-board")), "the board again");
    assert.equal(await main.$eval("#match-board", (board) => board.innerText), boardBefore);

    // Three draws of the raffle: three different names, counted by the dialog.
    await (await control(main, "오늘의 뽑기")).click();
    await until(textHas(main, "오늘의 행운은 누구에게?"), "the raffle dialog");
    const winners = [];
    for (const label of ["선물 받을 사람 뽑기", "한 명 더 뽑기", "한 명 더 뽑기"]) {
      await (await byName(main, label, ".dialog-raffle")).click();
      await until(textHas(main, "두근두근!"), "the draw running", 5_000);
      await until(textHas(main, "축하해요!"), "a winner", 10_000);
      winners.push(await main.$eval(".raffle-name", (name) => name.textContent));
    }
    assert.equal(new Set(winners).size, 3, winners.join());
    assert.ok(winners.every((name) => people.some(([person]) => person === name)), winners.join());
    const status = await main.$eval(".raffle-status", (line) => line.innerText.replace(/\s+/g, " "));
    assert.match(status, /오늘 참가 8명/);
    assert.match(status, /당첨 3명/);
    assert.match(status, /남은 후보 5명/);
    const listed = await main.$eval(".raffle-winner-list", (list) => list.innerText);
    winners.forEach((name, index) => assert.ok(listed.includes(`${index + 1}. ${name}`), listed));
    await shot(main, "raffle-dialog-laptop.png", laptop);
    await (await byName(main, "뽑기 창 닫기")).click();
    await until(async () => !(await main.$(".dialog-raffle")), "the raffle closed");

    // The simulator with 200 participants on the evening's courts 1 to 8.
    await (await control(main, "시뮬레이션")).click();
    await until(textHas(main, "가상 매칭 시뮬레이터"), "the simulator");
    assert.match(await rootText(main), /8개 · 1, 2, 3, 4, 5, 6, 7, 8번/);
    assert.match(await rootText(main), /관리자 화면의 오늘 코트 설정을 사용합니다\./);
    await main.$eval("#sim-count", (input) => { input.value = ""; });
    await (await main.$("#sim-count")).type("200");
    // The page notes every progress value and every reading of the run's clock as they appear.
    await main.evaluate(() => {
      window.plumoraRun = { progress: [], clock: [], editableWhileRunning: false };
      const note = () => {
        const bar = document.querySelector(".sim-progress-bar");
        const clock = document.querySelector(".sim-elapsed");
        const run = window.plumoraRun;
        const value = bar ? Number(bar.getAttribute("aria-valuenow")) : undefined;
        if (value !== undefined && run.progress.at(-1) !== value) run.progress.push(value);
        if (clock && !document.getElementById("sim-count").disabled) run.editableWhileRunning = true;
        const time = clock?.textContent;
        if (time && run.clock.at(-1) !== time) run.clock.push(time);
      };
      new MutationObserver(note).observe(document.getElementById("root"), { subtree: true, childList: true, characterData: true, attributes: true });
    });
    const startedAt = Date.now();
    await (await control(main, "50라운드 시뮬레이션 시작")).click();
    // The run may be over before the picture is taken on a fast machine.
    await shot(main, "simulator-running-laptop.png", laptop);
    await until(textHas(main, "TEST RESULT"), "the simulator's report", 180_000);
    const run = await main.evaluate(() => window.plumoraRun);
    console.log(`simulator: 200 participants on 8 courts took ${Date.now() - startedAt} ms; ` +
      `${run.progress.length} progress values and ${run.clock.length} clock readings reached the page`);
    const between = run.progress.filter((value) => value > 0 && value < 100);
    assert.ok(between.length >= 5, `the progress bar moved through ${run.progress.join(", ")}`);
    assert.ok(run.progress.every((value, index) => index === 0 || value >= run.progress[index - 1]), run.progress.join());
    assert.equal(run.progress.at(-1), 100);
    assert.ok(run.clock.length >= 3, `the run's clock ticked: ${run.clock.join(", ")}`);
    assert.equal(run.editableWhileRunning, false, "the count could be changed during the run");
    const report = await main.$eval(".sim-report", (section) => section.innerText);
    assert.match(report, /200명의 무작위 참가자로 50\/50라운드를 검사했습니다\./);
    assert.match(report, /PASS|부분 완료|확인 필요/);
    assert.match(await main.$eval(".sim-progress-bar", (bar) => bar.getAttribute("aria-label")), /시뮬레이션 진행률 100%/);
    await shot(main, "simulator-report-laptop.png", laptop, ".sim-report");
    await shot(main, "simulator-report-hall-tv.png", hallTv);
    await main.setViewport(laptop);

    // Nothing the simulator made reached the players' board or the roster.
    const board = await rootText(participant);
    assert.doesNotMatch(board, /[남여][SABCDE]-\d{3}/);
    await (await control(main, "← 관리자 운영판으로")).click();
    await until(async () => Boolean(await main.$("#match-board")), "the board after the simulator");
    assert.match(await rootText(main), /오늘의 참가자\s*8명/);
    assert.equal(await main.$eval("#match-board", (board) => board.innerText), boardBefore);
  } finally {
    await app.stop();
  }
});
