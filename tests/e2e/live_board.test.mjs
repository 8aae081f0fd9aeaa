import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { courtSettings, game, player } from "./evening.mjs";
import { artifacts, launch, newConfigHome, rootText, startDisplay, waitFor, writeStoredEvening } from "./harness.mjs";

const hostileName = "<img src=x onerror=alert(1)>";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

const elapsedOfCourt = (page, court) =>
  page.$eval(`#court-card-${court} .court-card-elapsed`, (element) => element.textContent);

test("the participant board follows a board written into the database", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { participant } = app.pages;
    const dialogs = [];
    participant.on("dialog", async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.dismiss();
    });
    await waitFor(async () => (await rootText(participant)).includes("아직 코트를 준비하고 있어요"), { what: "the no-courts state" });

    const now = Date.now();
    const ready = game("g-ready", 1, "playing", [player("p1", hostileName), player("p2", "김민준")], [player("p3", "이서준"), player("p4", "박도윤")]);
    const playing = game("g-playing", 2, "playing", [player("p5", "최지우", "여"), player("p6", "정하은", "여")], [player("p7", "강서연", "여"), player("p8", "윤지민", "여")], { gameType: "womens", startedAt: now - 65_000 });
    const waiting = game("g-next", 1, "waiting", [player("p9", "한유진")], [], { gameType: "mixed" });
    writeStoredEvening(configHome, {
      "plumora-courts-v1": courtSettings([1, 2], "personal"),
      "plumora-current-match-v1": { courtNumbers: [1, 2], matches: [ready, playing], queues: { 1: [waiting], 2: [] } },
    }, String(now));
    const written = Date.now();

    await waitFor(() => participant.$("#court-card-2"), { timeoutMs: 5000, intervalMs: 25, what: "the court cards" });
    const seenAfter = Date.now() - written;
    console.log(`participant board showed the written board after ${seenAfter} ms`);
    assert.ok(seenAfter <= 1000, `shown after ${seenAfter} ms`);

    const text = await rootText(participant);
    assert.match(text, /경기 중/);
    assert.match(text, /여자복식/);
    assert.match(text, /선수 대기/);
    assert.match(text, /오늘은 개인 셔틀콕을 꼭 들고 코트에 들어가요!/);
    assert.equal(await elapsedOfCourt(participant, 1), "--:--");

    // The elapsed time of the playing court runs.
    const first = await elapsedOfCourt(participant, 2);
    assert.match(first, /^01:0\d$/);
    await waitFor(async () => (await elapsedOfCourt(participant, 2)) !== first, { timeoutMs: 2500, what: "the elapsed time to run" });

    mkdirSync(artifacts, { recursive: true });
    await participant.screenshot({ path: path.join(artifacts, "participant-board-courts.png") });

    // The hostile name is text, nothing else.
    assert.ok(text.includes(hostileName));
    assert.equal(await participant.$$eval('img[src="x"]', (images) => images.length), 0);
    assert.deepEqual(dialogs, []);

    // Space on a focused card highlights it without scrolling the page.
    await participant.focus("#court-card-1");
    const scrollBefore = await participant.evaluate(() => document.scrollingElement.scrollTop);
    await participant.keyboard.press("Space");
    await waitFor(() => participant.$("#court-card-1.is-highlighted"), { timeoutMs: 2000, what: "the highlight" });
    assert.equal(await participant.evaluate(() => document.scrollingElement.scrollTop), scrollBefore);
    await waitFor(async () => !(await participant.$("#court-card-1.is-highlighted")), { timeoutMs: 3000, what: "the highlight to end" });
  } finally {
    await app.stop();
  }
});
