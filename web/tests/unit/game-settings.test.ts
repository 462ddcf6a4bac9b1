import { describe, expect, it } from "vitest";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { gameInteractiveCountries, getGameCountryPreset, normalizeGameCountryCode } from "@/lib/game/countries";
import { calculateGameGiftGain, defaultGameInteractiveOverlay, getGameFlagUrl, normalizeGameGiftName, sideLabel } from "@/lib/game/game-settings";

describe("country presets", () => {
  it("lists 251 unique codes, featured first, then the standard's order ending with Kosovo", () => {
    const codes = gameInteractiveCountries.map((p) => p.code);
    expect(codes).toHaveLength(251);
    expect(new Set(codes).size).toBe(251);
    expect(codes.slice(0, 4)).toEqual(["ID", "PT", "AR", "BR"]);
    expect(codes.slice(17, 23)).toEqual(["AF", "AX", "AL", "DZ", "AS", "AD"]);
    expect(codes.slice(-7)).toEqual(["VI", "WF", "EH", "YE", "ZM", "ZW", "XK"]);
  });

  it("names England and colours other codes from the fallback palette", () => {
    expect(getGameCountryPreset("gb-eng")).toEqual({ code: "GB-ENG", name: "England", beamColor: "#f8fafc", accentColor: "#dc2626" });
    // "AF": 65 + 70 = 135, 135 mod 6 = 3
    expect(getGameCountryPreset("AF")).toMatchObject({ name: "Afghanistan", beamColor: "#38bdf8", accentColor: "#ffffff" });
    expect(getGameCountryPreset("ZZ")).toBeUndefined();
  });

  it.each([
    [" gb-eng ", "GB-ENG"],
    ["id1", "ID"],
    ["abcdefghijkl", "ABCDEFGH"],
    [null, ""],
  ])("normalizeGameCountryCode(%j) = %j", (value, expected) => {
    expect(normalizeGameCountryCode(value)).toBe(expected);
  });

  it("builds the default contestants from their presets", () => {
    expect(defaultGameInteractiveOverlay.contestants.left).toEqual({
      displayName: "Tornado",
      countryCode: "PT",
      countryName: "Portugal",
      beamColor: "#d71920",
      accentColor: "#006600",
    });
  });
});

describe("game helpers", () => {
  it.each([
    ["ID", "/flags/id.svg"],
    [" gb-eng ", "/flags/gb-eng.svg"],
    ["1X", ""],
    ["", ""],
  ])("getGameFlagUrl(%j) is %j", (code, path) => {
    expect(getGameFlagUrl(code)).toBe(path);
  });

  it("has a carried flag picture for every country preset", () => {
    const folder = join(process.cwd(), "node_modules/flag-icons/flags/4x3");
    const missing = gameInteractiveCountries.filter((c) => !existsSync(join(folder, getGameFlagUrl(c.code).replace("/flags/", ""))));
    expect(missing.map((c) => c.code)).toEqual([]);
  });

  it.each([
    [{ fixedPercent: 5, percentPerCoin: 1, maxGainPercent: 3 }, { diamondCount: 100 }, 3],
    [{ fixedPercent: 5, percentPerCoin: 1, maxGainPercent: 12 }, { diamondCount: 100 }, 5],
    [{ fixedPercent: 0, percentPerCoin: 1, maxGainPercent: 12 }, { diamondCount: 100, giftCount: 1 }, 12],
    [{ fixedPercent: 0, percentPerCoin: 1, maxGainPercent: 12 }, { diamondCount: 1, giftCount: 3 }, 3],
    [{ fixedPercent: 0, percentPerCoin: 2, maxGainPercent: 12 }, { giftCount: 2 }, 4],
    [{ fixedPercent: 0, percentPerCoin: 0, maxGainPercent: 12 }, { diamondCount: -5, giftCount: "9" }, 0],
  ])("calculateGameGiftGain(%j, %j) = %j", (rule, gift, gain) => {
    expect(calculateGameGiftGain(rule, gift)).toBe(gain);
  });

  it("normalises gift names and labels sides", () => {
    expect(normalizeGameGiftName("  Big \t Heart ")).toBe("big heart");
    expect([sideLabel("left"), sideLabel("right"), sideLabel("x")]).toEqual(["Left", "Right", "Right"]);
  });
});
