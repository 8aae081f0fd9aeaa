import { Idiomorph } from "idiomorph";

export interface RegionUpdate {
  id: string;
  html: string;
}

function containerOf(root: HTMLElement, id: string): HTMLElement | null {
  return id === "root" ? root : document.getElementById(`region-${id}`);
}

// One inert template parses every region's markup: far cheaper than a document of its
// own per region, which a board of many small regions would otherwise pay each second.
const parser = document.createElement("template");

function parsed(html: string): DocumentFragment {
  parser.innerHTML = html;
  return parser.content;
}

// Markup without tags or entities is plain text (a clock, an elapsed time).
function isPlainText(html: string): boolean {
  return !/[<&]/.test(html);
}

// The text a person is typing stays as typed: the host sends a command when it
// wants the value changed. Every other part of the focused element (a button's label,
// its attributes) follows the new markup.
function keepsTypedValue(name: string, element: Element): boolean {
  return name === "value" && element === document.activeElement &&
    (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement);
}

// Morphs each region's new markup into its container. A region's markup holds the
// empty containers of its child regions; their content belongs to the child regions,
// which come after their parent in the same message.
export function applyRegions(root: HTMLElement, regions: RegionUpdate[]): void {
  for (const region of regions) {
    const container = containerOf(root, region.id);
    if (!container) continue;
    if (isPlainText(region.html) && container.children.length === 0) {
      if (container.textContent !== region.html) container.textContent = region.html;
      continue;
    }
    Idiomorph.morph(container, parsed(region.html), {
      morphStyle: "innerHTML",
      callbacks: {
        beforeNodeMorphed: (oldNode: Node) =>
          !(oldNode !== container && oldNode instanceof Element && oldNode.hasAttribute("data-region")),
        beforeAttributeUpdated: (name: string, element: Element) => !keepsTypedValue(name, element),
      },
    });
  }
}

const focusedOnce = new WeakSet<Element>();

// An element marked data-autofocus takes the focus when it first appears.
export function focusNewAutofocus(root: HTMLElement): void {
  for (const element of root.querySelectorAll<HTMLElement>("[data-autofocus]")) {
    if (focusedOnce.has(element)) continue;
    focusedOnce.add(element);
    element.focus({ preventScroll: true });
    return;
  }
}
