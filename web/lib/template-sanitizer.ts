// Custom chat templates come from files that streamers share, so their markup
// and style sheets are cleaned before the pages keep or draw them: markup and
// classes stay; scripts, event attributes, frames and any address other than
// http(s), a relative one or a data: image go.
import DOMPurify, { type DOMPurify as Purifier } from "dompurify";

// Relative addresses (no scheme before the first "/", "?" or "#"), template
// placeholders such as "{{avatar}}", http(s) and data: images.
const allowedAddress = /^(?:https?:|data:image\/|[^a-z]|[a-z0-9+.-]*(?:[^a-z0-9+.:-]|$))/i;
// The characters a browser ignores inside an address before reading its scheme.
// eslint-disable-next-line no-control-regex -- control characters are exactly what is dropped
const ignoredInAddress = /[\u0000-\u0020\u007f-\u00a0\u1680\u180e\u2000-\u2029\u205f\u3000]/g;

const addressAttributes = ["href", "xlink:href", "src", "action", "formaction", "poster", "background", "cite", "ping", "data"];

const framingTags = ["script", "iframe", "frame", "frameset", "object", "embed", "portal", "fencedframe", "base", "meta", "link"];

/** True for an address a template may keep: http(s), relative or a data: image. */
export function isAllowedTemplateAddress(address: string): boolean {
  return allowedAddress.test(address.replace(ignoredInAddress, ""));
}

function allowedSrcset(value: string): boolean {
  return value
    .split(",")
    .map((candidate) => candidate.trim().split(/\s+/)[0] ?? "")
    .every((address) => address === "" || isAllowedTemplateAddress(address));
}

// An unquoted address may hold one level of brackets ("url(javascript:f(1))"),
// which a browser would reject, but which must not leave a part behind.
const cssAddress = /\burl\(\s*(?:"([^"]*)"|'([^']*)'|((?:[^()]|\([^()]*\))*?))\s*\)/gi;
const cssImport = /@import\s+(?:url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*?))\s*\)|"([^"]*)"|'([^']*)')[^;]*;?/gi;
const styleEnd = /<\/?style/gi;

/**
 * A template style sheet with every address other than http(s), relative or
 * a data: image replaced by `none` (an @import of one is dropped), and no
 * text that could close the style element it is drawn in.
 */
export function sanitizeTemplateCss(css: string): string {
  return css
    .replace(styleEnd, "")
    .replace(cssImport, (rule, ...groups: (string | undefined)[]) => {
      const address = groups.slice(0, 5).find((g) => g !== undefined) ?? "";
      return isAllowedTemplateAddress(address) ? rule : "";
    })
    .replace(cssAddress, (whole, dq?: string, sq?: string, bare?: string) =>
      isAllowedTemplateAddress(dq ?? sq ?? bare ?? "") ? whole : "none",
    );
}

let purifier: Purifier | undefined;

function templatePurifier(): Purifier | undefined {
  if (purifier) return purifier;
  if (typeof window === "undefined") return undefined;
  const instance = DOMPurify(window);
  if (!instance.isSupported) return undefined;
  instance.addHook("afterSanitizeAttributes", (node) => {
    for (const name of addressAttributes) {
      const value = node.getAttribute(name);
      if (value !== null && !isAllowedTemplateAddress(value)) node.removeAttribute(name);
    }
    const srcset = node.getAttribute("srcset");
    if (srcset !== null && !allowedSrcset(srcset)) node.removeAttribute("srcset");
    const style = node.getAttribute("style");
    if (style !== null) node.setAttribute("style", sanitizeTemplateCss(style));
  });
  instance.addHook("uponSanitizeElement", (node, data) => {
    if (data.tagName === "style" && node.textContent) node.textContent = sanitizeTemplateCss(node.textContent);
  });
  purifier = instance;
  return purifier;
}

/**
 * A template's markup without scripts, event attributes, frames or unsafe
 * addresses; everything else (elements, classes, inline styles, data
 * attributes, placeholders) stays. Outside a browser nothing can be checked,
 * so nothing is kept.
 */
export function sanitizeTemplateHtml(html: string): string {
  const instance = templatePurifier();
  if (!instance) return "";
  return instance.sanitize(html, {
    FORBID_TAGS: framingTags,
    // A leading style element must stay in the template instead of being
    // moved out by the parser.
    FORCE_BODY: true,
    ALLOWED_URI_REGEXP: allowedAddress,
  });
}
