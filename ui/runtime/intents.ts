import { HostObject, sendIntent } from "./bridge";

// The data attributes of an element, without the action itself.
function argsOf(element: HTMLElement): Record<string, string> {
  const args: Record<string, string> = {};
  for (const [key, value] of Object.entries(element.dataset)) {
    if (key !== "action" && value !== undefined) args[key] = value;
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

// Clicks on [data-action], input on [data-input], Escape, and Enter or Space on an
// element that acts as a button without being one (Space must not scroll the page).
export function listenForIntents(host: HostObject): void {
  document.addEventListener("click", (event) => {
    const target = actionTarget(event);
    if (target) sendIntent(host, target.dataset.action!, argsOf(target));
  });
  const onInput = (event: Event) => {
    const target = event.target instanceof Element ? event.target.closest<HTMLInputElement>("[data-input]") : null;
    if (target) sendIntent(host, target.dataset.input!, { ...argsOf(target), value: target.value });
  };
  document.addEventListener("input", onInput);
  document.addEventListener("change", onInput);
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
