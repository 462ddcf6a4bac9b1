import { describe, expect, it } from "vitest";
import { defaultDesktopSessionId, normalizeDesktopSessionId } from "@/lib/session-id";

describe("normalizeDesktopSessionId", () => {
  it("keeps its own fixed id in the documented format", () => {
    expect(defaultDesktopSessionId).toMatch(/^ses_[a-f0-9]{20}$/);
  });

  it.each([
    [`  ${defaultDesktopSessionId}\t`, defaultDesktopSessionId],
    ["ses_0123456789abcdef0123", "ses_0123456789abcdef0123"],
    ["ses_0123456789ABCDEF0123", defaultDesktopSessionId],
    ["ses_0123456789abcdef012", defaultDesktopSessionId],
    ["ses_0123456789abcdef01234", defaultDesktopSessionId],
    ["abc_0123456789abcdef0123", defaultDesktopSessionId],
    ["default", defaultDesktopSessionId],
    ["", defaultDesktopSessionId],
    [null, defaultDesktopSessionId],
    [undefined, defaultDesktopSessionId],
    [42, defaultDesktopSessionId],
  ])("%j gives %j", (value, expected) => {
    expect(normalizeDesktopSessionId(value)).toBe(expected);
  });
});
