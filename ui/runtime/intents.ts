import { HostObject, sendIntent } from "./bridge";

// The data attributes of an element, without the action itself.
function argsOf(element: HTMLElement): Record<string, string> {
  const args: Record<string, string> = {};
  for (const [key, value] of Object.entries(element.dataset)) {
    if (!["action", "input", "focus", "blur", "press"].includes(key) && value !== undefined) args[key] = value;
  }
  return args;
}

function isNativeControl(element: Element): boolean {
  return element instanceof HTMLButtonElement || element instanceof HTMLAnchorElement ||
    element instanceof HTMLInputElement || element instanceof HTMLSelectElement ||
    element instanceof HTMLTextAreaElement;
}

function actionTarget(event: Event): HTMLElement | null {
  const target = event.target instanceof Element ? event.target.closest<HTMLElement>("[data-action]") : null;
  if (!target || target.matches(":disabled, [aria-disabled='true']")) return null;
  return target;
}

// Choices report once they are made (change); typed text on every keystroke (input).
function reportsOnChange(element: HTMLElement): boolean {
  return element instanceof HTMLSelectElement ||
    (element instanceof HTMLInputElement && (element.type === "checkbox" || element.type === "radio"));
}

function valueOf(element: HTMLInputElement | HTMLSelectElement): string {
  if (element instanceof HTMLInputElement && element.type === "checkbox") return String(element.checked);
  return element.value;
}

// Clicks on [data-action], input or change on [data-input], focus on [data-focus],
// focus leaving [data-blur], a pointer pressed on [data-press], Escape, and Enter or Space on an element that acts as a button without being one
// (Space must not scroll the page). Forms never submit themselves: their submit
// button carries the action.
export function listenForIntents(host: HostObject): void {
  document.addEventListener("click", (event) => {
    const target = actionTarget(event);
    if (target) sendIntent(host, target.dataset.action!, argsOf(target));
  });
  document.addEventListener("submit", (event) => event.preventDefault());
  const onInput = (event: Event) => {
    const target = event.target instanceof Element
      ? event.target.closest<HTMLInputElement | HTMLSelectElement>("[data-input]")
      : null;
    if (!target || reportsOnChange(target) !== (event.type === "change")) return;
    sendIntent(host, target.dataset.input!, { ...argsOf(target), value: valueOf(target) });
  };
  document.addEventListener("input", onInput);
  document.addEventListener("change", onInput);
  const attributeIntents = [["focusin", "focus"], ["focusout", "blur"], ["pointerdown", "press"]] as const;
  for (const [type, key] of attributeIntents) {
    document.addEventListener(type, (event) => {
      const target = event.target instanceof Element ? event.target.closest<HTMLElement>(`[data-${key}]`) : null;
      if (target) sendIntent(host, target.dataset[key]!, argsOf(target));
    });
  }
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      sendIntent(host, "escape", {});
      return;
    }
    if (event.key !== "Enter" && event.key !== " ") return;
    const target = actionTarget(event);
    if (!target || target !== event.target || isNativeControl(target)) return;
    event.preventDefault();
    sendIntent(host, target.dataset.action!, argsOf(target));
  });
}
