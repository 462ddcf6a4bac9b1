import { describe, expect, it } from "vitest";
import { formatViewerNumber, previewViewerValues, viewerNumberCharacters, viewerValues } from "@/lib/viewer-status/viewer-values";

describe("viewer status values", () => {
  it.each([
    ["connected, total 0, more joins", { isConnected: true, viewerCount: 50, totalViewerCount: 0, joinCount: 70 }, [true, 50, 70]],
    ["connected, total below the viewers", { status: "connected", viewerCount: 50, totalViewerCount: 40, joinCount: 3 }, [true, 50, 50]],
    ["connected, total above both", { isConnected: true, viewerCount: 12, totalViewerCount: 900, joinCount: 30 }, [true, 12, 900]],
    ["connected, negative viewers", { isConnected: true, viewerCount: -4, joinCount: 2 }, [true, 0, 2]],
    ["connected, counters missing", { isConnected: true }, [true, 0, 0]],
    ["not connected", { isConnected: false, status: "disconnected", viewerCount: 50, totalViewerCount: 90, joinCount: 70 }, [false, 0, 0]],
    ["no status", undefined, [false, 0, 0]],
    ["an error answer", { ok: false, error: "x" }, [false, 0, 0]],
  ])("%s", (_name, status, [live, active, total]) => {
    expect(viewerValues(status)).toEqual({ live, activeViewers: active, totalViewers: total });
  });

  it.each([
    [0, "0"],
    [999, "999"],
    [1000, "1.000"],
    [12345, "12.345"],
    [1234567, "1.234.567"],
    [12.6, "13"],
    [-5, "0"],
    [Number.NaN, "0"],
  ])("formats %d as %s", (value, shown) => {
    expect(formatViewerNumber(value)).toBe(shown);
  });

  it("rolls digits and keeps separators still", () => {
    expect(viewerNumberCharacters(12345)).toEqual([
      { char: "1", digit: 1 },
      { char: "2", digit: 2 },
      { char: ".", digit: undefined },
      { char: "3", digit: 3 },
      { char: "4", digit: 4 },
      { char: "5", digit: 5 },
    ]);
  });

  it("grows the preview sample tick by tick", () => {
    expect(previewViewerValues(0)).toEqual({ live: true, activeViewers: 128, totalViewers: 2408 });
    expect(previewViewerValues(1)).toEqual({ live: true, activeViewers: 132, totalViewers: 2419 });
    expect(previewViewerValues(2)).toEqual({ live: true, activeViewers: 138, totalViewers: 2441 });
  });
});
