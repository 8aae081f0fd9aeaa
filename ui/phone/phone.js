// The phone board: reads the evening from this address only, keeps nothing on the
// phone but the chosen participant, and sets every name as text.
(() => {
  "use strict";
  const KEY = "plumora-phone-player-v1";
  const $ = (id) => document.getElementById(id);
  let board = null;
  let receivedAt = 0;
  let closed = false;
  let pollTimer = 0;
  let failures = 0;

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function chosen() {
    try { return JSON.parse(localStorage.getItem(KEY) || "null"); } catch { return null; }
  }
  function choose(player) {
    try {
      if (player) localStorage.setItem(KEY, JSON.stringify({ id: player.id, name: player.name }));
      else localStorage.removeItem(KEY);
    } catch { /* private mode: the choice lasts this visit */ }
    renderMine();
  }

  function now() { return board ? board.now + (Date.now() - receivedAt) : Date.now(); }
  function elapsed(ms) {
    const total = Math.max(0, Math.floor(ms / 1000));
    const h = Math.floor(total / 3600), m = Math.floor((total % 3600) / 60), s = total % 60;
    const two = (n) => String(n).padStart(2, "0");
    return h > 0 ? `${two(h)}:${two(m)}:${two(s)}` : `${two(m)}:${two(s)}`;
  }
  function clock(ms) {
    return new Date(ms).toLocaleTimeString("ko-KR", { hour: "2-digit", minute: "2-digit", hour12: false });
  }

  function team(players) {
    const box = el("span", "team");
    if (!players.length) box.append(el("span", "player", "선수 대기"));
    for (const p of players) {
      const card = el("span", `player ${p.gender === "여" ? "woman" : "man"}`);
      card.append(el("span", "name", p.name), el("span", "grade", p.grade));
      box.append(card);
    }
    return box;
  }
  function matchup(game) {
    const row = el("div", "matchup");
    row.append(team(game.teamA), el("span", "vs", "VS"), team(game.teamB));
    return row;
  }

  function renderMine() {
    const body = $("mine-body");
    body.replaceChildren();
    if (!board) return;
    const pick = chosen();
    const me = pick && board.players.find((p) => p.id === pick.id);
    if (!me) {
      const label = el("label", "pick");
      label.append(el("span", null, "내 이름을 골라 주세요"));
      const select = el("select");
      select.setAttribute("aria-label", "내 이름");
      select.append(el("option", null, "이름 선택"));
      select.firstChild.value = "";
      const names = [...board.players].sort((a, b) => a.name.localeCompare(b.name, "ko"));
      for (const p of names) {
        const option = el("option", null, `${p.name} · ${p.gender} · ${p.grade}`);
        option.value = p.id;
        select.append(option);
      }
      select.addEventListener("change", () => choose(board.players.find((p) => p.id === select.value)));
      label.append(select);
      body.append(label);
      if (pick) body.append(el("p", "note", `${pick.name} 님은 오늘 명단에 없어요.`));
      body.append(el("p", "note", "이름은 이 휴대폰에만 저장돼요."));
      return;
    }
    const card = el("div", `standing standing-${me.standing.kind}`);
    card.append(el("p", "who", `${me.name} 님`), el("p", "title", me.standing.title));
    if (me.standing.detail) card.append(el("p", "detail", me.standing.detail));
    body.append(card);
    const games = el("div", "today");
    games.append(el("h3", null, `오늘 ${me.games.length}경기`));
    const list = el("ol", "games");
    for (const g of me.games) {
      const item = el("li");
      item.append(el("span", "meta", `${clock(g.startedAt)} · ${g.court}번 코트 · ${g.type}`), matchup(g));
      list.append(item);
    }
    if (me.games.length) games.append(list);
    body.append(games);
    const change = el("button", "change", "다른 이름 고르기");
    change.type = "button";
    change.addEventListener("click", () => choose(null));
    body.append(change);
  }

  function renderCourts() {
    const s = board.summary;
    $("summary").textContent = `경기 중 ${s.playing} · 준비 코트 ${s.ready} · 대기게임 ${s.waiting}`;
    const courts = $("courts");
    courts.replaceChildren();
    if (!board.courts.length) courts.append(el("p", "note", "코트 설정을 기다리는 중"));
    for (const c of board.courts) {
      const card = el("article", `court court-${c.phase}`);
      const head = el("header");
      head.append(el("strong", null, `${c.number}번 코트`), el("span", "phase", c.phaseLabel));
      const time = el("span", "elapsed", "--:--");
      time.dataset.started = c.startedAt ?? "";
      time.dataset.ended = c.endedAt ?? "";
      head.append(time);
      card.append(head);
      card.append(el("h3", null, "현재 경기"));
      card.append(c.current ? matchup(c.current) : el("p", "note", "경기 준비 중"));
      card.append(el("h3", null, "다음 경기"));
      card.append(c.queue.length ? matchup(c.queue[0]) : el("p", "note", "예정된 대기게임이 없어요."));
      if (c.queue.length > 1) {
        card.append(el("h3", null, `이후 대기순서 ${c.queue.length - 1}`));
        const later = el("ol", "later");
        later.start = 2;
        for (const g of c.queue.slice(1)) {
          const item = el("li");
          item.append(matchup(g));
          later.append(item);
        }
        card.append(later);
      }
      courts.append(card);
    }
    tick();
  }

  function tick() {
    for (const time of document.querySelectorAll(".elapsed")) {
      const started = Number(time.dataset.started);
      if (!time.dataset.started) continue;
      const end = time.dataset.ended ? Number(time.dataset.ended) : now();
      time.textContent = elapsed(end - started);
    }
  }

  function show(next) {
    if (closed) return;
    board = next;
    receivedAt = Date.now();
    failures = 0;
    $("live").textContent = "실시간";
    renderCourts();
    renderMine();
  }

  function close() {
    closed = true;
    clearTimeout(pollTimer);
    $("board").hidden = true;
    $("closed").hidden = false;
    $("live").textContent = "닫힘";
    window.scrollTo(0, 0);
  }

  async function poll(repeat) {
    try {
      const answer = await fetch("board.json", { cache: "no-store" });
      if (answer.status === 404) return close();
      if (answer.ok) show(await answer.json());
      else failures++;
    } catch {
      failures++;
    }
    if (failures >= 3) return close();
    if (repeat) pollTimer = setTimeout(() => poll(true), 2000);
  }

  function listen() {
    if (!("EventSource" in window)) return poll(true);
    const source = new EventSource("events");
    source.addEventListener("board", (event) => show(JSON.parse(event.data)));
    source.addEventListener("closed", () => { source.close(); close(); });
    source.onerror = () => {
      $("live").textContent = "다시 연결 중";
      // The stream is gone: ask the board itself, which also tells a closed board.
      source.close();
      poll(true);
    };
  }

  setInterval(tick, 1000);
  poll(false);
  listen();
})();
