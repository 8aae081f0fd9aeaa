// Every colour of the stylesheets comes from the token sheet: a literal colour anywhere
// else is a look that a change of the brand would miss, and a token that is used but
// defined nowhere draws nothing.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const styles = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../ui/styles");
const tokenSheet = "tokens.css";
const sheets = readdirSync(styles).filter((name) => name.endsWith(".css"));
// Comments, and the pictures of data addresses (a mask's stroke is no colour of the look).
const withoutComments = (text) => text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/url\("data:[^"]*"\)/g, "url()");
const read = (name) => withoutComments(readFileSync(path.join(styles, name), "utf8"));

// A colour written out: hex, a colour function of numbers, or a colour keyword used as
// a value. Functions of tokens (`rgb(var(--orange-rgb) / 0.2)`) are what the rule wants.
const namedColours = ["white", "black", "red", "green", "blue", "gray", "grey", "orange", "pink", "navy", "yellow", "purple", "teal", "silver"];
const literalColour = new RegExp(
  [
    String.raw`#[0-9a-fA-F]{3,8}\b`,
    String.raw`\b(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch|color)\(\s*[-\d.]`,
    String.raw`:\s*[^;{}]*?(?<![-\w])(?:${namedColours.join("|")})(?![-\w])`,
  ].join("|"),
  "g",
);

// The literal colours of a sheet's text, with their line numbers.
function literalColoursIn(text) {
  return text.split("\n").flatMap((line, index) => [...line.matchAll(literalColour)].map((match) => `${index + 1}: ${match[0].trim()}`));
}

test("the finder of literal colours finds them and leaves tokens alone", () => {
  const cases = [
    ["a { color: #fff; }", 1],
    ["a { border: 1px solid #ef6c0080; }", 1],
    ["a { background: rgba(0, 0, 0, 0.3); }", 1],
    ["a { background: rgb(255 243 207); }", 1],
    ["a { color: white; }", 1],
    ["a { box-shadow: 0 0 0 3px hsl(20 90% 50%); }", 1],
    ["a { color: var(--navy); }", 0],
    ["a { background: rgb(var(--orange-rgb) / 0.16); }", 0],
    ["a { background: linear-gradient(150deg, var(--navy-start), transparent); }", 0],
    ["a { color: var(--orange-dark); border-color: var(--blue-soft); }", 0],
    ["a { color: currentColor; }", 0],
    ["a::before { content: \"#1\"; }", 0],
  ];
  for (const [css, found] of cases) assert.equal(literalColoursIn(css).length, found, css);
});

test("no stylesheet but the token sheet writes a colour out", () => {
  const found = sheets.filter((name) => name !== tokenSheet).flatMap((name) => literalColoursIn(read(name)).map((where) => `${name}:${where}`));
  assert.deepEqual(found, []);
});

// Tokens set in the templates' style attributes, for one element (a confetti piece's colour).
const templates = path.resolve(styles, "../templates");
const templateTexts = readdirSync(templates).map((name) => readFileSync(path.join(templates, name), "utf8"));

test("every token a stylesheet uses without a fallback is defined", () => {
  const defined = new Set([...sheets.map(read), ...templateTexts].flatMap((text) => [...text.matchAll(/(--[\w-]+)\s*:/g)].map((match) => match[1])));
  const missing = sheets.flatMap((name) =>
    [...read(name).matchAll(/var\(\s*(--[\w-]+)\s*\)/g)].filter((match) => !defined.has(match[1])).map((match) => `${name}: ${match[1]}`));
  assert.deepEqual([...new Set(missing)], []);
});
