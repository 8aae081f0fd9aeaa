// The evening's backup in the real program with plumora-backupd beside it: the service
// holds the evening soon after a change, and a newer backup waiting there when the
// program starts is offered and restored.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { byName, hallTv, laptop, launch, newConfigHome, readStoredKey, rootText, shot, startBackupService, startDisplay, waitFor } from "./harness.mjs";
import { register } from "./evening.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

const until = (page, text, what = text) => waitFor(async () => (await rootText(page)).includes(text), { what });
const chipOf = (page) => page.$eval(".admin-backup-status", (chip) => ({ text: chip.textContent.trim(), classes: [...chip.classList] }));

// The evening's key as the program forms it: the local date of the session's start,
// then two hyphens and the session id in lower case with anything but a-z, 0-9 and "-"
// as "-".
function sessionKeyOf(courts) {
  const started = new Date(courts.sessionStartedAt);
  const date = [started.getFullYear(), started.getMonth() + 1, started.getDate()].map((n, i) => String(n).padStart(i ? 2 : 4, "0")).join("-");
  const slug = [...courts.sessionId.toLowerCase()].map((c) => (/[a-z0-9-]/.test(c) ? c : "-")).join("").slice(0, 80);
  return slug ? `${date}--${slug}` : date;
}

const arrivals = [
  ["김민준", "남자", "A조", "confirmed"],
  ["조서연", "여자", "A조", "pending"],
];
const shortPlayer = (id, name, gender, grade) => ({ id, name, gender, grade, status: "available", joinedAt: 1, availableSince: 1 });
// The roster of the backup a club's tool sends while the program is closed.
const restoredPlayers = [
  shortPlayer("r1", "백업한결", "남", "A"),
  shortPlayer("r2", "백업다온", "여", "B"),
  shortPlayer("r3", "백업태오", "남", "C"),
  shortPlayer("r4", "백업나래", "여", "D"),
  shortPlayer("r5", "백업이든", "남", "E"),
];

test("the evening goes to plumora-backupd and a newer backup there is restored", { timeout: 360_000 }, async () => {
  const service = await startBackupService();
  const configHome = newConfigHome();
  let app = await launch({ display: display.display, configHome, backupAddress: service.address });
  try {
    let { main } = app.pages;
    await until(main, "몇 개인가요?", "the setup wizard");
    await (await byName(main, "코트 번호 정하기 →")).click();
    await until(main, "2개 코트의 번호를 정해 주세요.");
    await (await byName(main, "참가자 등록으로 이동 →")).click();
    await until(main, "참가자 등록", "the roster screen");
    for (const arrival of arrivals) await register(main, arrival);
    const registeredAt = Date.now();

    // The service holds the evening with the people just registered (ask it over HTTP).
    const courts = await waitFor(() => readStoredKey(configHome, "plumora-courts-v1"), { what: "the stored courts" });
    const key = sessionKeyOf(courts);
    const held = await waitFor(async () => {
      const [newest] = await service.list(key);
      return newest?.state.players.length === arrivals.length ? newest : undefined;
    }, { timeoutMs: 15_000, intervalMs: 25, what: "the service to hold the participants" });
    console.log(`last registration to the backup service holding it: ${Date.now() - registeredAt} ms (revision ${held.revision})`);
    assert.deepEqual(held.state.players.map((p) => p.name), arrivals.map(([name]) => name));
    assert.equal(held.lastAction, "운영 상태 자동 저장");
    assert.equal(held.state.players[0].shuttleSubmitted, undefined, "a backup keeps no shuttle fields");
    const chip = await waitFor(async () => {
      const shown = await chipOf(main);
      return shown.text === `맥 파일 자동백업 · REV ${held.revision}` ? shown : undefined;
    }, { what: "the chip with the service's revision" });
    assert.ok(chip.classes.includes("offline-saved"), chip.classes.join(" "));

    // Requests from the program's own page carry its origin and are admitted; the
    // program itself sends none.
    const probe = await main.evaluate(async (url) => {
      try {
        const answer = await fetch(`${url}/backups?sessionKey=origin-probe`);
        return { status: answer.status, allowed: answer.headers.get("access-control-allow-origin") };
      } catch (error) {
        return { error: String(error) };
      }
    }, service.url);
    const probeLine = service.log.find((line) => line.includes("GET /backups") && line.includes("origin="));
    console.log(`a fetch from the operator page: ${JSON.stringify(probe)}; the service saw: ${probeLine}`);
    assert.match(probeLine ?? "", / 200 \d+ origin=plumora:\/\/app$/);
    assert.ok(service.log.some((line) => / POST \/backups 201 \d+$/.test(line)), "the program's own requests carry no Origin");

    await app.stop({ keepConfig: true });

    // A newer backup of the same evening reaches the service while the program is closed:
    // other people, one game called on court 1.
    const local = readStoredKey(configHome, "plumora-admin-backup-v1");
    await waitFor(() => Date.now() - local.createdAt > 2000, { timeoutMs: 5000, what: "two seconds after the last backup" });
    const ready = {
      id: "restored-game", roundId: "round-restored", courtNumber: 1, status: "playing", gameType: "mixed",
      teamA: [restoredPlayers[0], restoredPlayers[1]], teamB: [restoredPlayers[2], restoredPlayers[3]], startedAt: null, endedAt: null,
    };
    const posted = await service.post({
      sessionKey: key,
      lastAction: "클럽 도구에서 보낸 백업",
      state: { ...held.state, savedAt: Date.now(), players: restoredPlayers, matches: [ready, { id: "empty-court-2", roundId: "r", courtNumber: 2, status: "waiting", gameType: null, teamA: [], teamB: [], startedAt: null, endedAt: null }], courtQueues: {} },
    });
    assert.equal(posted.status, 201);
    const revision = posted.body.revision;

    app = await launch({ display: display.display, configHome, backupAddress: service.address });
    main = app.pages.main;
    const dialog = await waitFor(() => main.$(".backup-recovery-dialog"), { timeoutMs: 15_000, what: "the restore dialog" });
    const dialogText = await dialog.evaluate((element) => element.innerText);
    assert.match(dialogText, new RegExp(`ADMIN AUTO BACKUP · REV ${revision}`));
    assert.match(dialogText, /더 최근의 운영 백업이 있어요/);
    assert.match(dialogText, /\d{2}:\d{2}:\d{2}에 저장된 코트 운영 상태를 발견했습니다\./);
    assert.match(dialogText, /오늘 참가자\s*5\s*명/);
    assert.match(dialogText, /현재 경기\s*1\s*코트/);
    assert.match(dialogText, /대기게임\s*0\s*개/);
    assert.match(dialogText, /완료 경기\s*0\s*게임/);
    assert.match(dialogText, /복구해도 저장된 참가자 프로필·콕 제출 기록·추첨 결과는 현재 맥북 값을 유지합니다\./);
    await main.setViewport(laptop);
    // The picture is taken once the dialog has faded in.
    await waitFor(() => main.$eval(".backup-recovery-dialog", (element) =>
      element.parentElement.getAnimations({ subtree: true }).every((animation) => animation.playState === "finished")), { what: "the dialog's fade-in" });
    await shot(main, "backup-restore-dialog.png", laptop);
    await shot(main, "backup-restore-dialog-hall-tv.png", hallTv);
    await main.setViewport(laptop);
    // Only its buttons close it.
    await main.keyboard.press("Escape");
    assert.ok(await main.$(".backup-recovery-dialog"), "Escape leaves the restore dialog open");

    await (await byName(main, "백업 상태 복구", ".backup-recovery-dialog")).click();
    await waitFor(async () => !(await main.$(".backup-recovery-dialog")), { what: "the restore dialog to close" });
    await until(main, "백업한결", "the restored roster");
    const text = await rootText(main);
    assert.match(text, /오늘의 참가자\s*5/);
    assert.doesNotMatch(text, /김민준/);
    await (await byName(main, "PLUMORA 운영판으로")).click();
    await until(main, "맥 자동백업 파일에서 오늘의 코트 운영 상태를 복구했어요.", "the restore notice");
    const board = await rootText(main);
    assert.match(board, /READY/);
    assert.match(board, /백업다온/);
    await shot(main, "backup-restored-board.png", laptop);
    await until(app.pages.participant, "백업태오", "the participant window showing the restored game");

    // The restored evening becomes the service's next revision.
    const next = await waitFor(async () => {
      const [newest] = await service.list(key);
      return newest?.revision > revision ? newest : undefined;
    }, { timeoutMs: 15_000, what: "the restored evening at the service" });
    assert.deepEqual(next.state.players.map((p) => p.id), restoredPlayers.map((p) => p.id));
  } finally {
    await app.stop();
    await service.stop();
  }
});
