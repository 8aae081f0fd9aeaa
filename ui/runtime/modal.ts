// Modal dialogs keep the keyboard and the pointer: while one is open, Tab and
// Shift+Tab go round its own controls, focus that lands behind the backdrop comes back,
// presses behind it do nothing, and when the last dialog closes the focus goes back to
// the control that opened it.

const focusableSelector = [
  "button", "a[href]", "input", "select", "textarea", "summary", "[tabindex]",
].join(", ");

// The place Tab moves to among `count` controls from `current` (-1 when the focus is
// not on one of them): round and round, backwards with Shift.
export function nextFocusIndex(count: number, current: number, backwards: boolean): number {
  if (count === 0) return -1;
  if (current < 0) return backwards ? count - 1 : 0;
  return (current + (backwards ? count - 1 : 1)) % count;
}

function shown(element: HTMLElement): boolean {
  return element.getClientRects().length > 0;
}

export function openModals(root: ParentNode = document): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>('[aria-modal="true"]')].filter(shown);
}

function focusables(modal: HTMLElement): HTMLElement[] {
  return [...modal.querySelectorAll<HTMLElement>(focusableSelector)].filter((element) =>
    !element.matches(":disabled") && element.tabIndex >= 0 && shown(element));
}

// The dialog the keyboard works in: the one holding the focus, else the last one open.
function activeModal(modals: HTMLElement[]): HTMLElement {
  const focused = document.activeElement;
  return modals.find((modal) => focused instanceof Node && modal.contains(focused)) ?? modals[modals.length - 1];
}

function insideAny(modals: HTMLElement[], target: EventTarget | null): boolean {
  return target instanceof Node && modals.some((modal) => modal.contains(target));
}

function focusInto(modal: HTMLElement): void {
  const first = modal.querySelector<HTMLElement>("[data-autofocus]:not(:disabled)") ?? focusables(modal)[0];
  (first ?? modal).focus({ preventScroll: true });
}

// A way to find the opener again when the page drew it anew.
function selectorOf(element: HTMLElement): string | undefined {
  if (element.id) return `#${CSS.escape(element.id)}`;
  const action = element.dataset.action;
  if (!action) return undefined;
  const parts = [`[data-action="${CSS.escape(action)}"]`];
  for (const key of ["court", "index", "slot", "answer", "mode", "match"]) {
    const value = element.dataset[key];
    if (value !== undefined) parts.push(`[data-${key}="${CSS.escape(value)}"]`);
  }
  return parts.join("");
}

let opener: { element: HTMLElement; selector?: string } | undefined;
let wasOpen = false;

// Called after each host message has been applied: `focusedBefore` held the focus
// before the message came.
export function followModals(focusedBefore: Element | null): void {
  const open = openModals().length > 0;
  if (open && !wasOpen && focusedBefore instanceof HTMLElement && focusedBefore !== document.body) {
    opener = { element: focusedBefore, selector: selectorOf(focusedBefore) };
  }
  if (!open && wasOpen && opener) {
    const focused = document.activeElement;
    // The focus went down with the dialog: it goes back where the dialog came from.
    if (!focused || focused === document.body) {
      const target = opener.element.isConnected
        ? opener.element
        : opener.selector ? document.querySelector<HTMLElement>(opener.selector) : null;
      target?.focus({ preventScroll: true });
    }
    opener = undefined;
  }
  wasOpen = open;
}

export function keepFocusInModals(): void {
  window.addEventListener("keydown", (event) => {
    if (event.key !== "Tab") return;
    const modals = openModals();
    if (modals.length === 0) return;
    event.preventDefault();
    const modal = activeModal(modals);
    const controls = focusables(modal);
    const current = controls.indexOf(document.activeElement as HTMLElement);
    const next = nextFocusIndex(controls.length, current, event.shiftKey);
    (next < 0 ? modal : controls[next]).focus({ preventScroll: true });
  }, true);
  window.addEventListener("focusin", (event) => {
    const modals = openModals();
    if (modals.length === 0 || insideAny(modals, event.target)) return;
    focusInto(modals[modals.length - 1]);
  }, true);
  // Nothing behind the backdrop may be pressed, whatever reaches it.
  for (const type of ["pointerdown", "mousedown", "click", "dblclick", "contextmenu"]) {
    window.addEventListener(type, (event) => {
      const modals = openModals();
      if (modals.length === 0 || insideAny(modals, event.target)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
    }, true);
  }
}
