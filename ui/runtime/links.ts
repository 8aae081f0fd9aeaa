import { HostObject } from "./bridge";

const outsideSchemes = ["http:", "https:", "mailto:", "tel:"];

// Runs after the page's own handlers: a primary click that asks for a new window
// (target _blank, or Control or Shift held) on a web, mail or telephone link goes
// to the desktop's default handler. Clicks the page already cancelled stay cancelled.
export function openOutsideLinks(host: HostObject): void {
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest<HTMLAnchorElement>("a[href]") : null;
    if (!link) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    const url = new URL(link.href, window.location.href);
    if (!outsideSchemes.includes(url.protocol)) return;
    event.preventDefault();
    host.openLink(url.href);
  });
}
