// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { GiftPicker, type GiftPickerGift } from "@/components/ui/gift-picker";
import { fetchGiftCatalog, filterGifts, readGiftCatalog } from "@/lib/gifts/gift-catalog";

afterEach(cleanup);

const gifts: GiftPickerGift[] = [
  { key: "rose", giftName: "Rose", diamondCount: 1, localImageUrl: "/gift-icons/rose.png" },
  { key: "rosa", giftName: "Rosa", diamondCount: 10, remoteImageUrl: "https://example.test/rosa.webp" },
  { key: "mystery", giftName: "Mystery Box", diamondCount: 0 },
  { key: "lion", giftName: "Lion", diamondCount: 29999 },
];

function Harness({ initial = "", onChange = () => undefined }: { initial?: string; onChange?: (key: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <GiftPicker
        gifts={gifts}
        value={value}
        placeholder="Pilih gift"
        onChange={(key) => {
          onChange(key);
          setValue(key);
        }}
      />
      <button type="button">di luar</button>
    </>
  );
}

const pickerButton = () => screen.getByRole("button", { expanded: false });
const rows = () => screen.queryAllByRole("option").map((row) => row.textContent);

describe("gift choices", () => {
  it.each([
    ["", ["Rose", "Rosa", "Mystery Box", "Lion"]],
    ["  ROSE  ", ["Rose"]],
    ["ros", ["Rose", "Rosa"]],
    ["box", ["Mystery Box"]],
    ["tiger", []],
  ])("search %j lists %j", (search, names) => {
    expect(filterGifts(gifts, search).map((g) => g.giftName)).toEqual(names);
  });

  it("reads the catalog from `gifts`, else `items`, and skips entries without a key", () => {
    const gift = { key: "rose", giftId: 5655, giftName: "Rose", diamondCount: 1, localImageUrl: "/gift-icons/rose.png", remoteImageUrl: "" };
    expect(readGiftCatalog({ gifts: [gift, null, { giftName: "" }] })).toEqual([
      { key: "rose", giftId: 5655, giftName: "Rose", diamondCount: 1, localImageUrl: "/gift-icons/rose.png", remoteImageUrl: undefined },
    ]);
    expect(readGiftCatalog({ items: [{ giftId: 7, giftName: "Lion" }] })).toMatchObject([{ key: "7", giftName: "Lion", diamondCount: 0 }]);
    expect(readGiftCatalog("nope")).toEqual([]);
  });

  it("a failed catalog request gives no gifts", async () => {
    expect(await fetchGiftCatalog(vi.fn().mockRejectedValue(new Error("down")), "/api/gifts/catalog")).toEqual([]);
    const notFound = vi.fn().mockResolvedValue(new Response("{}", { status: 500 }));
    expect(await fetchGiftCatalog(notFound, "/api/gifts/catalog")).toEqual([]);
  });
});

describe("GiftPicker", () => {
  it("shows the chosen gift with its value, or the placeholder when the key matches nothing", () => {
    const { unmount } = render(<Harness initial="lion" />);
    expect(pickerButton().textContent).toBe("Lion - 29999v");
    unmount();
    render(<Harness initial="gone" />);
    expect(pickerButton().textContent).toBe("Pilih giftv");
  });

  it("shows a gift of unknown value by name alone, with the gift icon when it has no picture", async () => {
    render(<Harness initial="mystery" />);
    expect(pickerButton().textContent).toBe("Mystery Boxv");
    expect(pickerButton().querySelector("[data-gift-icon]")).not.toBeNull();
    await userEvent.click(pickerButton());
    expect(rows()).toEqual(["Rose (1)", "Rosa (10)", "Mystery Box", "Lion (29999)"]);
    const [rose, rosa] = screen.getAllByRole("option");
    expect(rose.querySelector("img")?.getAttribute("src")).toBe("/gift-icons/rose.png");
    expect(rosa.querySelector("img")?.getAttribute("src")).toBe("https://example.test/rosa.webp");
  });

  it("opens with the search focused, filters, and a pick reports the key, closes and clears the search", async () => {
    const changed = vi.fn();
    render(<Harness onChange={changed} />);
    await userEvent.click(pickerButton());
    const search = screen.getByPlaceholderText("Cari gift...");
    expect(document.activeElement).toBe(search);
    await userEvent.type(search, " ROSA ");
    expect(rows()).toEqual(["Rosa (10)"]);
    await userEvent.click(screen.getByRole("option", { name: "Rosa (10)" }));
    expect(changed).toHaveBeenCalledWith("rosa");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(document.activeElement).toBe(pickerButton());
    await userEvent.click(pickerButton());
    expect((screen.getByPlaceholderText("Cari gift...") as HTMLInputElement).value).toBe("");
    expect(screen.getByRole("option", { selected: true }).textContent).toBe("Rosa (10)");
  });

  it("a value that matches no entry highlights no row", async () => {
    render(<Harness initial="gone" />);
    await userEvent.click(pickerButton());
    expect(screen.queryByRole("option", { selected: true })).toBeNull();
  });

  it("shows the search text exactly as typed when nothing matches", async () => {
    render(<Harness />);
    await userEvent.click(pickerButton());
    await userEvent.type(screen.getByPlaceholderText("Cari gift..."), "  Tiger ");
    expect(screen.getByText('Gift "  Tiger " tidak ditemukan.', { normalizer: (s) => s })).toBeTruthy();
  });

  it("closes on its button again, on Escape (focus back on the button) and on a press outside", async () => {
    render(<Harness />);
    await userEvent.click(pickerButton());
    await userEvent.type(screen.getByPlaceholderText("Cari gift..."), "li");
    await userEvent.click(screen.getByRole("button", { expanded: true }));
    expect(screen.queryByRole("listbox")).toBeNull();

    await userEvent.click(pickerButton());
    expect((screen.getByPlaceholderText("Cari gift...") as HTMLInputElement).value).toBe("");
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(document.activeElement).toBe(pickerButton());

    await userEvent.click(pickerButton());
    fireEvent.pointerDown(screen.getByRole("button", { name: "di luar" }));
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("opens above the button by default and below with dropUp false; compact is smaller", async () => {
    const { rerender } = render(<GiftPicker gifts={gifts} value="" placeholder="x" onChange={() => undefined} />);
    await userEvent.click(screen.getByRole("button"));
    const panel = () => document.querySelector("[data-gift-picker-panel]")!;
    expect(panel().className).toContain("bottom-full");
    rerender(<GiftPicker gifts={gifts} value="" placeholder="x" onChange={() => undefined} dropUp={false} compact />);
    expect(panel().className).toContain("top-full");
    expect(screen.getByRole("button", { expanded: true }).className).toContain("h-9");
  });
});
