// The page's line to its window in the host (Qt WebChannel).

export interface HostObject {
  ready(address: string): void;
  intent(action: string, argsJson: string): void;
  openLink(address: string): void;
  message: { connect(listener: (json: string) => void): void };
}

declare global {
  interface Window {
    QWebChannel?: new (transport: unknown, ready: (channel: { objects: Record<string, HostObject> }) => void) => unknown;
    qt?: { webChannelTransport: unknown };
  }
}

export function connectHost(onConnected: (host: HostObject) => void): void {
  if (!window.QWebChannel || !window.qt) throw new Error("PLUMORA host bridge is not available");
  new window.QWebChannel(window.qt.webChannelTransport, (channel) => onConnected(channel.objects.plumora));
}

export function sendIntent(host: HostObject, action: string, args: Record<string, string>): void {
  host.intent(action, JSON.stringify(args));
}
