import { expect, it } from "vitest";
import { cn } from "@/lib/utils";

it("lets a later conflicting utility replace an earlier one", () => {
  expect(cn("h-10 w-full px-3", "h-20")).toBe("w-full px-3 h-20");
  const hidden = false;
  expect(cn("text-sm", hidden && "hidden", undefined, ["font-medium"])).toBe("text-sm font-medium");
});
