// Commands the host sends besides regions.
export interface HostCommand {
  name: "focus" | "scrollIntoView" | "scrollTop";
  selector: string;
  value?: number;
}

export function runCommand(command: HostCommand): void {
  const element = document.querySelector<HTMLElement>(command.selector);
  if (!element) return;
  if (command.name === "focus") element.focus({ preventScroll: true });
  if (command.name === "scrollIntoView") element.scrollIntoView({ block: "nearest" });
  if (command.name === "scrollTop") element.scrollTop = command.value ?? 0;
}
