import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { artifacts, textWidthsByFace, launch, newConfigHome, rootText, startDisplay, waitFor } from "./harness.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

test("with an empty database both windows boot into their roles and stay past the watchdog", async () => {
  const app = await launch({ display: display.display, configHome: newConfigHome() });
  try {
    const { main, participant } = app.pages;
    await waitFor(async () => (await rootText(main)).includes("몇 개인가요?"), { what: "the setup wizard" });
    await waitFor(async () => (await rootText(participant)).includes("아직 코트를 준비하고 있어요"), { what: "the no-courts state" });

    // One monitor: the placement strip invites the operator to connect another.
    await waitFor(async () => (await rootText(main)).includes("외장 모니터를 연결하면 참가자 화면이 자동으로 이동합니다."), { what: "the placement strip" });
    assert.match(await rootText(main), /참가자 화면/);
    for (const page of [main, participant]) {
      assert.equal(await page.evaluate(() => new URL(location.href).searchParams.get("mode")), "offline");
    }

    // The first picture of each window, measured from the launch.
    const firstPictures = {};
    for (const [label, page] of Object.entries(app.pages)) {
      firstPictures[label] = await page.evaluate(() => {
        const mark = performance.getEntriesByName("plumora-first-picture")[0];
        return Math.round(performance.timeOrigin + mark.startTime);
      }) - app.startedAt;
    }
    console.log(`launch to first picture: main ${firstPictures.main} ms, participant ${firstPictures.participant} ms`);

    // Hangul, Latin letters and digits alike come from the typeface the program carries.
    for (const [page, selector] of [[participant, ".board-clock"], [participant, ".board-hero-copy h1"], [main, ".setup-lead"]]) {
      const widths = await textWidthsByFace(page, selector);
      assert.equal(widths.drawn, widths.pretendard, `${selector}: ${JSON.stringify(widths)}`);
      assert.notEqual(widths.drawn, widths.fallback, `${selector}: ${JSON.stringify(widths)}`);
    }

    mkdirSync(artifacts, { recursive: true });
    await main.screenshot({ path: path.join(artifacts, "operator-window.png") });
    await participant.screenshot({ path: path.join(artifacts, "participant-window.png") });

    const loads = app.stderr.filter((line) => line.startsWith("[PLUMORA_PAGE_LOAD]"));
    for (const label of ["main", "participant"]) {
      assert.ok(loads.some((line) => line.startsWith(`[PLUMORA_PAGE_LOAD] label=${label} event=Started url=plumora://app/`)), loads.join("\n"));
      await waitFor(() => app.stderr.some((line) => line.startsWith(`[PLUMORA_PAGE_LOAD] label=${label} event=Finished url=plumora://app/index.html?mode=offline`)), { what: `the Finished line of ${label}` });
    }

    // Only the files compiled into the program are served.
    const answers = await participant.evaluate(async () => {
      const status = (url) => new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.onload = () => resolve(request.status);
        request.onerror = () => resolve("refused");
        request.open("GET", url);
        request.send();
      });
      return [await status("/index.html"), await status("/brand/plumora-mark.svg"), await status("/etc/passwd"), await status("/assets/../../../etc/hostname")];
    });
    assert.deepEqual(answers, [200, 200, "refused", "refused"]);

    // Well past the 5 s start-up timer, neither window shows the watchdog screen.
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, app.startedAt + 5500 - Date.now())));
    for (const page of [main, participant]) {
      assert.doesNotMatch(await rootText(page), /앱 화면을 불러오지 못했습니다/);
    }
  } finally {
    await app.stop();
  }
});
