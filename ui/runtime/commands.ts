// Commands the host sends besides regions.
export interface HostCommand {
  name: "focus" | "scrollIntoView" | "scrollTop" | "setValue";
  selector: string;
  value?: number;
  smooth?: boolean;
  // scrollIntoView: align the element's top with the top of the view.
  top?: boolean;
  text?: string;
}

export function runCommand(command: HostCommand): void {
  // A screen may scroll in more than one box; each of them goes to the asked place.
  if (command.name === "scrollTop") {
    for (const box of document.querySelectorAll<HTMLElement>(command.selector)) {
      box.scrollTo({ top: command.value ?? 0, behavior: command.smooth ? "smooth" : "auto" });
    }
    return;
  }
  const element = document.querySelector<HTMLElement>(command.selector);
  if (!element) return;
  if (command.name === "focus") element.focus({ preventScroll: true });
  if (command.name === "scrollIntoView") {
    element.scrollIntoView({ block: command.top ? "start" : "nearest", behavior: command.smooth ? "smooth" : "auto" });
  }
  // The host's value for an input the page would otherwise keep as typed.
  if (command.name === "setValue" && element instanceof HTMLInputElement) {
    element.value = command.text ?? "";
  }
}
