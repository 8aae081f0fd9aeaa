import { HostObject, sendIntent } from "./bridge";

function sameOrigin(a: URL, b: URL): boolean {
  return a.protocol === b.protocol && a.host === b.host;
}

// Links inside a [data-nav-capture] container whose path is one of its routes switch
// screens inside the window instead of loading a page. The capture phase sees the
// click before the link does.
export function captureNavigation(host: HostObject): void {
  document.addEventListener(
    "click",
    (event) => {
      const link = event.target instanceof Element ? event.target.closest<HTMLAnchorElement>("a[href]") : null;
      const container = link?.closest<HTMLElement>("[data-nav-capture]");
      if (!link || !container) return;
      const routes = (container.dataset.navCapture ?? "").split(" ");
      const page = new URL(window.location.href);
      const url = new URL(link.getAttribute("href")!, page);
      if (!routes.includes(url.pathname)) return;
      if (url.pathname === "/" && !sameOrigin(url, page)) return;
      event.preventDefault();
      // Only the display link is kept from travelling on: no other handler may open it
      // as a new window. The other routes are merely cancelled.
      if (url.pathname === "/display") event.stopPropagation();
      sendIntent(host, "navigate", { path: url.pathname });
    },
    true,
  );
}
