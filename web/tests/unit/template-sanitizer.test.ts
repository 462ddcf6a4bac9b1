// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { builtInThemes } from "@/lib/themes/chat-themes";
import { isAllowedTemplateAddress, sanitizeTemplateCss, sanitizeTemplateHtml } from "@/lib/template-sanitizer";

describe("template addresses", () => {
  it.each([
    ["https://cdn.example.test/a.png", true],
    ["HTTP://x.test/", true],
    ["/overlay-themes/chat/momo/bg.svg?v=2", true],
    ["img/star.png", true],
    ["#anchor", true],
    ["{{avatar}}", true],
    ["data:image/png;base64,AAAA", true],
    ["javascript:alert(1)", false],
    [" java\tscript:alert(1)", false],
    ["JAVASCRIPT:alert(1)", false],
    ["data:text/html,<script>alert(1)</script>", false],
    ["vbscript:x", false],
    ["file:///etc/passwd", false],
    ["blob:https://x.test/1", false],
    ["h2x:thing", false],
  ])("%j allowed: %j", (address, allowed) => {
    expect(isAllowedTemplateAddress(address)).toBe(allowed);
  });
});

describe("template markup", () => {
  it.each([
    ['<div class="bubble">{{message}}<script>alert(1)</script></div>', '<div class="bubble">{{message}}</div>'],
    ['<img src="x" onerror="fetch(\'/api/tiktok/clear\')">', '<img src="x">'],
    ['<img src="{{avatar}}" alt="">', '<img src="{{avatar}}" alt="">'],
    ['<a href="javascript:alert(1)">x</a>', "<a>x</a>"],
    ['<a href="https://x.test/">x</a>', '<a href="https://x.test/">x</a>'],
    ['<img src="data:text/html;base64,PHNjcmlwdD4=">', "<img>"],
    ['<img src="data:image/png;base64,AAAA">', '<img src="data:image/png;base64,AAAA">'],
    ['<img srcset="a.png 1x, javascript:x 2x">', "<img>"],
    ['<iframe src="https://x.test/"></iframe><p>ok</p>', "<p>ok</p>"],
    ['<object data="x.swf"></object><embed src="x">', ""],
    ['<svg><a xlink:href="javascript:alert(1)"><text>t</text></a></svg>', "<svg><a><text>t</text></a></svg>"],
    ['<div style="background:url(javascript:alert(1))">x</div>', '<div style="background:none">x</div>'],
    ['<div data-kind="gift" class="a b">x</div>', '<div data-kind="gift" class="a b">x</div>'],
  ])("%j", (dirty, clean) => {
    expect(sanitizeTemplateHtml(dirty)).toBe(clean);
  });

  it("keeps a leading style element and cleans its addresses", () => {
    expect(sanitizeTemplateHtml("<style>.a{background:url('javascript:x')}</style><b>x</b>")).toBe(
      "<style>.a{background:none}</style><b>x</b>",
    );
  });

  it("draws every built-in theme exactly as before", () => {
    for (const theme of builtInThemes) {
      const reparsed = document.createElement("template");
      reparsed.innerHTML = theme.html;
      expect(sanitizeTemplateHtml(theme.html), theme.id).toBe(reparsed.innerHTML);
    }
  });
});

describe("template style sheets", () => {
  it.each([
    [".a{background:url(bg.png)}", ".a{background:url(bg.png)}"],
    ['.a{background:url("https://x.test/a.png")}', '.a{background:url("https://x.test/a.png")}'],
    [".a{background:url( javascript:alert(1) )}", ".a{background:none}"],
    ['.a{background:url("data:text/html,x")}', ".a{background:none}"],
    [".a{background:url(data:image/png;base64,AA)}", ".a{background:url(data:image/png;base64,AA)}"],
    ['@import url("javascript:x");\n.a{}', "\n.a{}"],
    ["@import 'theme.css';", "@import 'theme.css';"],
    [".a{}</style><script>alert(1)</script>", ".a{}><script>alert(1)</script>"],
  ])("%j", (dirty, clean) => {
    expect(sanitizeTemplateCss(dirty)).toBe(clean);
  });
});
