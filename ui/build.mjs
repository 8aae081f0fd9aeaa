// Bundles the page runtime and the stylesheet for the program to embed.
// Usage: node ui/build.mjs <output folder>
import { build } from "esbuild";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error("usage: node ui/build.mjs <output folder>");
  process.exit(2);
}

const common = { bundle: true, minify: true, logLevel: "warning", target: "chrome100", charset: "utf8" };
await build({ ...common, entryPoints: [path.join(here, "runtime/main.ts")], outfile: path.join(out, "app.js"), format: "iife" });
// The font is served by the program under /assets/fonts/, not bundled.
await build({ ...common, entryPoints: [path.join(here, "styles/app.css")], outfile: path.join(out, "app.css"), external: ["/assets/fonts/*"] });
