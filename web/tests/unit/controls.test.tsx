// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Switch } from "@/components/ui/switch";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";

afterEach(cleanup);

describe("Button", () => {
  it("with asChild renders its link with the button's look and no button", () => {
    render(
      <Button asChild variant="outline" size="sm">
        <a href="/dashboard">Dashboard</a>
      </Button>,
    );
    const link = screen.getByRole("link", { name: "Dashboard" });
    expect(link.className).toContain("border-input");
    expect(link.className).toContain("h-9");
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("defaults to the filled variant and the default size", () => {
    render(<Button>Simpan</Button>);
    const button = screen.getByRole("button", { name: "Simpan" });
    expect(button.className).toContain("bg-primary");
    expect(button.className).toContain("h-10");
  });
});

it("a caller's height replaces the Input's own", () => {
  render(<Input aria-label="Nama" className="h-14" />);
  const classes = screen.getByLabelText("Nama").className.split(" ");
  expect(classes).toContain("h-14");
  expect(classes).not.toContain("h-10");
});

describe("Switch", () => {
  it("toggles and reports the new value", async () => {
    const changed = vi.fn();
    render(<Switch aria-label="Aktif" onCheckedChange={changed} />);
    await userEvent.click(screen.getByRole("switch", { name: "Aktif" }));
    expect(changed).toHaveBeenCalledWith(true);
    expect(screen.getByRole("switch").getAttribute("aria-checked")).toBe("true");
  });

  it("does not toggle while disabled", async () => {
    const changed = vi.fn();
    render(<Switch aria-label="Aktif" disabled onCheckedChange={changed} />);
    await userEvent.click(screen.getByRole("switch", { name: "Aktif" }));
    expect(changed).not.toHaveBeenCalled();
    expect(screen.getByRole("switch").getAttribute("aria-checked")).toBe("false");
  });
});

describe("tabs", () => {
  function renderTabs() {
    render(
      <Tabs defaultValue="chat">
        <TabsList>
          <TabsTrigger value="chat">Chat</TabsTrigger>
          <TabsTrigger value="join">Join</TabsTrigger>
          <TabsTrigger value="gift">Gift</TabsTrigger>
        </TabsList>
        <TabsContent value="chat">chat panel</TabsContent>
        <TabsContent value="join">join panel</TabsContent>
        <TabsContent value="gift">gift panel</TabsContent>
      </Tabs>,
    );
  }

  it("moves from the last tab to the first with the right arrow and activates it", async () => {
    renderTabs();
    const [first, , last] = screen.getAllByRole("tab");
    await userEvent.click(last);
    expect(last.getAttribute("aria-selected")).toBe("true");
    await userEvent.keyboard("{ArrowRight}");
    expect(document.activeElement).toBe(first);
    expect(first.getAttribute("aria-selected")).toBe("true");
    expect(screen.getByText("chat panel")).toBeTruthy();
  });
});
