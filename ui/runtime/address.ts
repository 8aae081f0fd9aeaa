// The interface runs in offline mode only: the page address always says so.
export function forceOfflineMode(): void {
  const url = new URL(window.location.href);
  if (url.searchParams.get("mode") === "offline") return;
  url.searchParams.set("mode", "offline");
  window.history.replaceState(window.history.state, "", url.toString());
}
