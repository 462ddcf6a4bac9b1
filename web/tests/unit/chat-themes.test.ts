// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { builtInThemes } from "@/lib/themes/chat-themes";
import { bubbleTone, eventKind, fillTemplate, removeFieldMarkup } from "@/lib/themes/fill-template";
import { getThemeForOverlay } from "@/lib/themes/theme-for-overlay";

const glass = builtInThemes[0];

describe("fillTemplate", () => {
  it("removes hidden fields: void elements, plain-text elements and elements carrying the field in an attribute", () => {
    const template = '<div><IMG src="{{ avatar }}"><b>{{message}}</b><a href="{{avatar}}"><i>x</i></A>{{username}}</div>';
    expect(removeFieldMarkup(template, "avatar")).toBe("<div><b>{{message}}</b>{{username}}</div>");
    expect(fillTemplate(template, { message: "hi", username: "u", avatar: "/a.png" }, { message: false, avatar: false })).toBe(
      "<div>u</div>",
    );
  });

  it("drops the level markup at level 1 and below", () => {
    const html = fillTemplate('<p><span class="lv">{{badgeLevelUser}}</span>{{badgeLevelText}}</p>', { badgeLevelUser: 1 });
    expect(html).toBe("<p></p>");
    const shown = fillTemplate('<span class="lv">{{badgeLevelUser}}</span>{{badgeLevelText}}', {
      badgeLevelUser: 12,
      badgeImageUrl: "https://cdn.example.test/lv.png",
    });
    expect(shown).toContain('aria-label="Gifter level 12"');
    expect(shown).toContain('src="https://cdn.example.test/lv.png"');
    expect(shown).toContain("Lv. 12");
    expect(fillTemplate("{{badgeLevelUser}}", { badgeLevelUser: 5, badgePreview: true })).toContain("<svg");
    expect(fillTemplate("{{badgeLevelUser}}", { badgeLevelUser: 5 })).toBe("");
  });

  it("escapes every value, the single quote included, so attributes cannot be left", () => {
    const html = fillTemplate(`<p title='{{message}}'>{{username}}</p>`, {
      message: `' onmouseover='alert(1)`,
      username: `<b>"x"&`,
    });
    expect(html).toBe("<p title='&#39; onmouseover=&#39;alert(1)'>&lt;b&gt;&quot;x&quot;&amp;</p>");
  });

  it.each([
    ["https://cdn.example.test/a.png", "https://cdn.example.test/a.png"],
    ["/img_placeholder.png", "/img_placeholder.png"],
    ["data:image/svg+xml;utf8,%3Csvg%3E", "data:image/svg+xml;utf8,%3Csvg%3E"],
    ["javascript:alert(1)", ""],
    ["//evil.test/a.png", ""],
    ["data:text/html,<script>", ""],
  ])("accepts only picture addresses it can trust: %s", (avatar, expected) => {
    expect(fillTemplate('<img src="{{avatar}}">', { avatar })).toBe(`<img src="${expected.replace(/</g, "&lt;")}">`);
  });

  it.each([
    ["a".repeat(52), "short"],
    ["a".repeat(53), "medium"],
    ["a".repeat(79), "long"],
    ["a".repeat(121), "xlong"],
  ])("sizes a message by its length", (message, size) => {
    expect(fillTemplate("{{messageSize}}", { message })).toBe(size);
  });

  it("uses the follower texts but the like kind for a follow with likes", () => {
    const entry = { eventType: "follow", likeCount: 3 };
    expect(fillTemplate("{{eventTitle}}|{{eventKind}}|{{followVisible}}|{{likeVisible}}", entry)).toBe("NEW FOLLOWER|like||");
    expect(eventKind({ absent: true, followed: true })).toBe("absent");
  });

  it("shows the gift picture instead of the gift glyph in the event icon", () => {
    const html = fillTemplate("{{eventIcon}}", { eventType: "gift", giftName: "Rose", giftImageUrl: "https://g.test/rose.png" });
    expect(html).toBe('<img class="event-gift-image" src="https://g.test/rose.png" alt="" referrerpolicy="no-referrer" />');
    expect(fillTemplate("{{eventText}}", { giftName: "Rose" })).toBe("SENT ROSE!");
    expect(fillTemplate("{{eventIcon}}", { message: "hi" })).toBe("💬");
  });

  it("hides counts whose field is switched off and fills missing members as empty", () => {
    expect(fillTemplate("{{likeVisible}}|{{giftVisible}}|{{nothing}}|{{giftCount}}", { likeCount: 2, giftCount: 0 }, { likeCount: false })).toBe(
      "is-hidden|is-hidden||0",
    );
  });

  it("gives entries with the same id the same tone", () => {
    expect(bubbleTone({ id: "abc", username: "x" })).toBe(bubbleTone({ id: "abc", username: "y" }));
    expect(bubbleTone({})).toBe("tone-0");
    expect(bubbleTone({ id: "a" })).toBe(`tone-${97 % 5}`);
  });
});

describe("getThemeForOverlay", () => {
  it("falls back to glass and inserts the time slot after the user name", () => {
    const theme = getThemeForOverlay({ themeId: "no-such-theme" });
    expect(theme.id).toBe("glass");
    expect(theme.html).toContain("{{username}}</strong><time>{{time}}</time>");
    expect(theme.css).toContain("font-size: 0.72em");
  });

  it("leaves the time out when the field is off or already present", () => {
    expect(getThemeForOverlay({ themeId: "glass", visibleFields: { time: false } }).html).toBe(glass.html);
    const custom = getThemeForOverlay({ useCustomTheme: true, customHtml: "<strong>{{username}}</strong>{{time}}", customCss: "" });
    expect(custom).toMatchObject({ id: "custom", name: "Custom HTML", html: "<strong>{{username}}</strong>{{time}}" });
  });

  it("cleans a custom template before it is drawn; built-in themes stay as they are", () => {
    const custom = getThemeForOverlay({
      useCustomTheme: true,
      customHtml:
        '<article class="card"><img src=x onerror="fetch(\'/api/tiktok/clear\',{method:\'POST\'})">' +
        '<strong class="name">{{username}}</strong><a href="javascript:alert(1)">{{message}}</a>' +
        '<iframe srcdoc="<script>parent.x()</script>"></iframe><script>fetch("/api/tiktok/clear")</script>' +
        '<img class="avatar" src="{{avatar}}"><img src="data:image/png;base64,AA=="><img src="https://cdn.example/a.png"></article>',
      customCss: ".card{background:url(javascript:alert(1))} .a{background:url(/b.png)}",
      visibleFields: { time: false },
    });
    expect(custom.html).not.toMatch(/onerror|<script|<iframe|javascript:/i);
    expect(custom.html).toContain('<article class="card">');
    expect(custom.html).toContain('<strong class="name">{{username}}</strong>');
    expect(custom.html).toContain('<img class="avatar" src="{{avatar}}">');
    expect(custom.html).toContain('src="data:image/png;base64,AA=="');
    expect(custom.html).toContain('src="https://cdn.example/a.png"');
    expect(custom.css).toBe(".card{background:none} .a{background:url(/b.png)}");
    for (const theme of builtInThemes) {
      const drawn = getThemeForOverlay({ themeId: theme.id, visibleFields: { time: false } });
      expect(drawn.html, theme.id).toBe(theme.html);
      expect(drawn.css, theme.id).toBe(theme.css);
    }
  });

  it("adds the event icon only to the featured chat and only once", () => {
    const highlight = getThemeForOverlay({ id: "chat-highlight", themeId: "glass" });
    expect(highlight.html).toContain('<span class="event-icon">{{eventIcon}}</span></article>');
    const own = getThemeForOverlay({ id: "chat-highlight", themeId: "minimalist-white-highlight" });
    expect(own.html.match(/event-icon/g)).toHaveLength(1);
    // A theme whose own line carries the icon gets no second one.
    const inLine = getThemeForOverlay({ id: "chat-highlight", themeId: "bubbly-purple-tag-highlight" });
    expect(inLine.html.match(/\{\{eventIcon\}\}/g)).toHaveLength(1);
    expect(getThemeForOverlay({ id: "chat-main", themeId: "glass" }).html).not.toContain("event-icon");
  });

  it("every built-in theme fills a sample entry into visible, safe markup", () => {
    for (const theme of builtInThemes) {
      const html = fillTemplate(getThemeForOverlay({ themeId: theme.id }).html, {
        username: "viewer<1>",
        message: "Halo semuanya!",
        avatar: "/img_placeholder.png",
        time: "18:55",
      });
      expect(html, theme.id).toContain("viewer&lt;1&gt;");
      expect(html, theme.id).not.toMatch(/\{\{/);
    }
    expect(builtInThemes.map((t) => t.id)).toEqual([
      "glass",
      "simple",
      "bubble-chat",
      "minimalist-white-highlight",
      "neumorphism-light-highlight",
      "bubbly-purple-tag-highlight",
      "windows-pinky",
      "comic",
      "momo",
      "minimal",
      "rgb",
      "winxp-messagebox-highlight",
    ]);
  });
});
