// What a person would see wrong on a screen: a region that scrolls sideways, a line of
// text cut through by the box it sits in, and controls drawn over one another.

// Measured in the page. `scope` is the part of the page checked; `noSideScroll` the
// regions that must never scroll horizontally; `rows` the containers whose visible
// children must not cover one another.
export function layoutFaults(page, { scope = "#root", noSideScroll = [], rows = [] } = {}) {
  return page.evaluate(({ scope, noSideScroll, rows }) => {
    const viewport = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
    const name = (element) => element.id ? `#${element.id}` : `${element.tagName.toLowerCase()}.${[...element.classList].join(".")}`;
    const where = (element) => {
      const owner = element.closest("[id]");
      return owner && owner !== element ? `${name(owner)} ${name(element)}` : name(element);
    };
    // The box an element's text can be seen in: cut by every clipping ancestor, except
    // in a direction that ancestor (or one inside it) scrolls, since scrolling shows it.
    const seenBox = (element) => {
      const box = { left: -Infinity, right: Infinity, top: -Infinity, bottom: Infinity };
      let cutsX = true;
      let cutsY = true;
      for (let at = element.parentElement; at; at = at.parentElement) {
        const style = getComputedStyle(at);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        if (/auto|scroll/.test(style.overflowX)) cutsX = false;
        if (/auto|scroll/.test(style.overflowY)) cutsY = false;
        const rect = at.getBoundingClientRect();
        if (cutsX) Object.assign(box, { left: Math.max(box.left, rect.left), right: Math.min(box.right, rect.right) });
        if (cutsY) Object.assign(box, { top: Math.max(box.top, rect.top), bottom: Math.min(box.bottom, rect.bottom) });
      }
      if (cutsX) Object.assign(box, { left: Math.max(box.left, viewport.left), right: Math.min(box.right, viewport.right) });
      return box;
    };

    const sideScrolls = [];
    for (const selector of noSideScroll) {
      for (const element of document.querySelectorAll(selector)) {
        // A box that clips what overflows it (a corner picture) never scrolls.
        const clips = /hidden|clip/.test(getComputedStyle(element).overflowX) && element !== document.documentElement && element !== document.body;
        if (!clips && element.scrollWidth > element.clientWidth + 1) sideScrolls.push(`${where(element)}: ${element.scrollWidth} > ${element.clientWidth}`);
      }
    }

    // Every line of text that shows only in part: cut above or below, or at a side
    // without the ellipsis that says a name goes on.
    const cutLines = [];
    const root = document.querySelector(scope);
    const range = document.createRange();
    if (root) {
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.textContent.trim()) continue;
        const element = node.parentElement;
        if (element.closest("option, select, [aria-hidden='true'], .sr-only, .visually-hidden")) continue;
        const style = getComputedStyle(element);
        if (style.visibility === "hidden") continue;
        const box = seenBox(element);
        const ellipsis = style.textOverflow === "ellipsis";
        range.selectNodeContents(node);
        for (const line of range.getClientRects()) {
          if (line.width < 1 || line.height < 1) continue;
          const overlapX = Math.min(line.right, box.right) - Math.max(line.left, box.left);
          const overlapY = Math.min(line.bottom, box.bottom) - Math.max(line.top, box.top);
          if (overlapX <= 0.5 || overlapY <= 0.5) continue;  // wholly out of sight: it gave way
          const cutY = line.top < box.top - 1 || line.bottom > box.bottom + 1;
          const cutX = !ellipsis && (line.left < box.left - 1 || line.right > box.right + 1);
          if (cutY || cutX) cutLines.push(`${where(element)}: "${node.textContent.trim().slice(0, 40)}"`);
        }
      }
    }

    // Children of a row that cover one another (those placed on purpose over others, a
    // header that stays on top while the rest scrolls under it, and invisible ones, aside).
    const overlaps = [];
    for (const selector of rows) {
      for (const row of document.querySelectorAll(selector)) {
        const children = [...row.children].filter((child) => {
          const style = getComputedStyle(child);
          const rect = child.getBoundingClientRect();
          return rect.width > 0 && rect.height > 0 && !["absolute", "fixed", "sticky"].includes(style.position) && style.visibility !== "hidden";
        });
        for (let i = 0; i < children.length; ++i) {
          for (let j = i + 1; j < children.length; ++j) {
            const a = children[i].getBoundingClientRect();
            const b = children[j].getBoundingClientRect();
            const x = Math.min(a.right, b.right) - Math.max(a.left, b.left);
            const y = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
            if (x > 1 && y > 1) overlaps.push(`${where(row)}: ${name(children[i])} over ${name(children[j])}`);
          }
        }
      }
    }
    return { sideScrolls, cutLines: [...new Set(cutLines)], overlaps };
  }, { scope, noSideScroll, rows });
}
