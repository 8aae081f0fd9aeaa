// Runs the real program on a virtual display of its own and drives both windows over
// QtWebEngine's DevTools endpoint. Every launch gets a configuration folder of its own.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const binary = process.env.PLUMORA_BINARY ?? path.join(repo, "build/release/src/shell/plumora");
export const artifacts = process.env.PLUMORA_E2E_ARTIFACTS ?? path.join(repo, "build/e2e-artifacts");
export const backupd = process.env.PLUMORA_BACKUPD ?? path.join(repo, "build/release/tools/backupd/plumora-backupd");

// The journeys run at local noon, in this process and in every program it starts: an
// evening stored as begun an hour ago, or a journey that runs for minutes, never crosses
// midnight, where the program rightly asks about the previous evening.
if (!process.env.PLUMORA_E2E_KEEP_TZ) {
  const offset = 12 - new Date().getUTCHours();
  process.env.TZ = `Etc/GMT${offset >= 0 ? "-" : "+"}${Math.abs(offset)}`;
}

// Polls `probe` until it answers something truthy; fails after `timeoutMs`.
export async function waitFor(probe, { timeoutMs = 10_000, intervalMs = 50, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A virtual X display; Xvfb picks a free number and tells it on fd 3. `keepState`
// keeps what clients set (the RandR monitors) when the last one disconnects.
export async function startDisplay({ size = "1920x1080", keepState = false } = {}) {
  const args = ["-displayfd", "3", "-screen", "0", `${size}x24`, "-nolisten", "tcp", ...(keepState ? ["-noreset"] : [])];
  const xvfb = spawn("Xvfb", args, {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const number = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return { display: `:${number}`, stop: () => xvfb.kill() };
}

export function newConfigHome() {
  return mkdtempSync(path.join(tmpdir(), "plumora-e2e-"));
}

// Starts the program; `pages.main` and `pages.participant` are its two windows. Its
// backups go to `backupAddress`, else to a free port where nothing answers: a test never
// reaches a backup service of the machine.
export async function launch({ display, configHome, backupAddress }) {
  const port = await freePort();
  const backupTarget = backupAddress ?? `127.0.0.1:${await freePort()}`;
  const runtimeDir = path.join(configHome, "runtime");
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  const env = {
    ...process.env,
    DISPLAY: display,
    XDG_CONFIG_HOME: configHome,
    XDG_RUNTIME_DIR: runtimeDir,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    PLUMORA_BACKUP_ADDRESS: backupTarget,
  };
  // Chromium refuses to run its sandbox as root.
  if (process.getuid?.() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = "1";
  const startedAt = Date.now();
  const child = spawn(binary, [], { env, stdio: ["ignore", "ignore", "pipe"] });
  const stderr = [];
  let pending = "";
  child.stderr.on("data", (chunk) => {
    pending += chunk;
    const lines = pending.split("\n");
    pending = lines.pop();
    stderr.push(...lines);
  });
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));

  const browser = await waitFor(() => puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null }), {
    timeoutMs: 30_000,
    intervalMs: 200,
    what: "the DevTools endpoint",
  });
  const pages = await waitFor(async () => {
    const found = {};
    for (const page of await browser.pages()) {
      const label = await page.evaluate(() => window.plumoraWindowLabel).catch(() => undefined);
      if (label) found[label] = page;
    }
    return found.main && found.participant ? found : undefined;
  }, { timeoutMs: 30_000, intervalMs: 200, what: "both windows" });

  return {
    startedAt,
    pages,
    stderr,
    child,
    exited,
    // Ends the program as the desktop would (its last flush runs); `keepConfig` leaves
    // the configuration folder for a restart.
    async stop({ keepConfig = false } = {}) {
      await browser.disconnect().catch(() => {});
      if (child.exitCode === null) child.kill("SIGTERM");
      const ended = await Promise.race([exited, new Promise((r) => setTimeout(() => r(null), 5000))]);
      if (!ended) child.kill("SIGKILL");
      if (!keepConfig) rmSync(configHome, { recursive: true, force: true });
    },
  };
}

// Starts plumora-backupd on a free port over a data file of its own; `log` collects its
// lines (one per request).
export async function startBackupService() {
  const dataDir = mkdtempSync(path.join(tmpdir(), "plumora-e2e-backupd-"));
  const child = spawn(backupd, ["--port", "0", "--data", path.join(dataDir, "backups.db")], { stdio: ["ignore", "pipe", "pipe"] });
  const log = [];
  let pending = "";
  child.stdout.on("data", (chunk) => {
    pending += chunk;
    const lines = pending.split("\n");
    pending = lines.pop();
    log.push(...lines);
  });
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  const first = await waitFor(() => log.find((line) => line.includes("listening on")), { what: "plumora-backupd to listen" });
  const port = Number(first.match(/127\.0\.0\.1:(\d+)/)[1]);
  const url = `http://127.0.0.1:${port}`;
  return {
    address: `127.0.0.1:${port}`,
    url,
    log,
    async list(sessionKey) {
      const answer = await fetch(`${url}/backups?sessionKey=${encodeURIComponent(sessionKey)}`);
      return (await answer.json()).backups;
    },
    async post(body) {
      const answer = await fetch(`${url}/backups`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
      return { status: answer.status, body: await answer.json() };
    },
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      const ended = await Promise.race([exited, new Promise((r) => setTimeout(() => r(null), 5000))]);
      if (!ended) child.kill("SIGKILL");
      rmSync(dataDir, { recursive: true, force: true });
      return ended;
    },
  };
}

// The screens the pictures are taken at: an operator's laptop and the hall's TV.
export const laptop = { width: 1366, height: 768 };
export const hallTv = { width: 1920, height: 1080 };

// Saves a picture of the page into the artifacts folder, at `viewport` when given and
// with `selector`'s element scrolled to the top when given.
export async function shot(page, name, viewport, selector) {
  mkdirSync(artifacts, { recursive: true });
  if (viewport) await page.setViewport(viewport);
  if (selector) await page.$eval(selector, (element) => element.scrollIntoView({ block: "start" }));
  await page.screenshot({ path: path.join(artifacts, name) });
}

// The text of the page's root, as a person would read it.
export function rootText(page) {
  return page.evaluate(() => document.getElementById("root").innerText);
}

// The first element under `scope` (a selector) whose accessible name — its
// aria-label, or else its text — is exactly `name`. Labels the program shows are what
// a person looks for, so the tests find controls by them.
export async function byName(page, name, scope = "#root") {
  const handle = await page.evaluateHandle(({ name, scope }) => {
    const candidates = document.querySelectorAll(`${scope} button, ${scope} a, ${scope} input, ${scope} select, ${scope} summary, ${scope} [role]`);
    for (const element of candidates) {
      const own = element.getAttribute("aria-label") ?? element.textContent.replace(/\s+/g, " ").trim();
      const label = element.id ? document.querySelector(`label[for="${element.id}"]`)?.textContent.trim() : undefined;
      if (own === name || label === name) return element;
    }
    return null;
  }, { name, scope });
  const element = handle.asElement();
  if (!element) throw new Error(`nothing named "${name}" in ${scope}`);
  return element;
}

// Clicks and answers how long the page took from the click to the first morph after
// it, in milliseconds, as the page's own clock measured it.
export async function timedClick(page, element) {
  await page.evaluate(() => {
    const root = document.getElementById("root");
    window.plumoraClickAt = undefined;
    document.addEventListener("click", () => { window.plumoraClickAt = performance.now(); }, { capture: true, once: true });
    window.plumoraMorphed = new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        observer.disconnect();
        resolve(performance.now());
      });
      observer.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
    });
  });
  await element.click();
  return page.evaluate(async () => {
    const morphed = await window.plumoraMorphed;
    // The host message that morphed the page: when it arrived and how long it took.
    const apply = performance.getEntriesByName("plumora-apply", "measure")
      .find((entry) => entry.startTime >= window.plumoraClickAt);
    window.plumoraLastClick = {
      at: performance.timeOrigin + window.plumoraClickAt,
      ...(apply ? { toArrival: apply.startTime - window.plumoraClickAt, apply: apply.duration } : {}),
    };
    performance.clearMeasures("plumora-apply");
    return morphed - window.plumoraClickAt;
  });
}

// The last timed click: when it happened (ms since the epoch, the page's own clock, so
// the test's own round trips to the browser do not count), and how its time split —
// to the host's message, and applying that message.
export function lastClickSplit(page) {
  return page.evaluate(() => window.plumoraLastClick);
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

export function databaseFile(configHome) {
  return path.join(configHome, "kr.plumora.desktop", "plumora.db");
}

// The stored text of a key as it is, or undefined.
export function readStoredText(configHome, key) {
  const text = execFileSync("sqlite3", [databaseFile(configHome), `SELECT value FROM app_storage WHERE key = '${key.replaceAll("'", "''")}'`]).toString().trim();
  return text || undefined;
}

// The stored value of a key, parsed.
export function readStoredKey(configHome, key) {
  const text = readStoredText(configHome, key);
  return text ? JSON.parse(text) : undefined;
}

// Writes rows as the operator window's writer would: the keys first, then the revision.
export function writeStoredEvening(configHome, entries, revision) {
  const quote = (text) => `'${String(text).replaceAll("'", "''")}'`;
  const now = Date.now();
  const statements = Object.entries(entries).map(
    ([key, value]) =>
      `INSERT INTO app_storage (key, value, updated_at) VALUES (${quote(key)}, ${quote(JSON.stringify(value))}, ${now}) ` +
      `ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;`,
  );
  statements.push(
    `INSERT INTO app_meta (key, value) VALUES ('storage_revision', ${quote(revision)}) ` +
      `ON CONFLICT(key) DO UPDATE SET value = excluded.value;`,
  );
  execFileSync("sqlite3", [databaseFile(configHome)], { input: statements.join("\n") });
}

// Widths of an element's text as drawn, in Pretendard alone, and in the fallback faces
// alone: text drawn in Pretendard has the first width equal to the second, and not to
// the third.
export function textWidthsByFace(page, selector) {
  return page.evaluate(async (selector) => {
    await document.fonts.ready;
    const element = document.querySelector(selector);
    const widthIn = (family) => {
      const copy = element.cloneNode(true);
      copy.removeAttribute("id");
      if (family) copy.style.fontFamily = family;
      copy.style.position = "absolute";
      copy.style.width = "max-content";
      element.parentNode.append(copy);
      const width = copy.getBoundingClientRect().width;
      copy.remove();
      return width;
    };
    return { drawn: widthIn(null), pretendard: widthIn("Pretendard"), fallback: widthIn('"Apple SD Gothic Neo", "Noto Sans KR", sans-serif') };
  }, selector);
}
