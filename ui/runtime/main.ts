import { forceOfflineMode } from "./address";
import { connectHost } from "./bridge";
import { HostCommand, runCommand } from "./commands";
import { listenForIntents } from "./intents";
import { followModals, keepFocusInModals } from "./modal";
import { openOutsideLinks } from "./links";
import { captureNavigation } from "./navigation";
import { applyRegions, focusNewAutofocus, RegionUpdate } from "./regions";

interface HostMessage {
  regions?: RegionUpdate[];
  commands?: HostCommand[];
}

// The apply measures are read just after a click; clearing them every so many
// messages keeps the clock's ticks from piling them up over an evening (a reader that
// comes right after a clearing finds none).
const kMessagesPerMeasureClearing = 200;
let measuredMessages = 0;

function boot(): void {
  forceOfflineMode();
  const root = document.getElementById("root");
  if (!root) throw new Error("PLUMORA root element was not found");
  connectHost((host) => {
    host.message.connect((json) => {
      // Each host message is measured from its arrival to its last morph, so a slow
      // click can be told apart into the trip through the host and the page's own work.
      const arrived = performance.now();
      const message = JSON.parse(json) as HostMessage;
      const focusedBefore = document.activeElement;
      if (message.regions) {
        applyRegions(root, message.regions);
        if (document.documentElement.dataset.plumoraBooted !== "true") {
          // The first picture is on screen: the start-up watchdog stays silent from now on.
          document.documentElement.dataset.plumoraBooted = "true";
          performance.mark("plumora-first-picture");
        }
        focusNewAutofocus(root);
        followModals(focusedBefore);
      }
      for (const command of message.commands ?? []) runCommand(command);
      measuredMessages += 1;
      if (measuredMessages % kMessagesPerMeasureClearing === 0) performance.clearMeasures("plumora-apply");
      performance.measure("plumora-apply", { start: arrived, end: performance.now() });
    });
    captureNavigation(host);
    keepFocusInModals();
    listenForIntents(host);
    openOutsideLinks(host);
    host.ready(window.location.href);
  });
}

boot();
