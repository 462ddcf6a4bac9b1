"use client";

// The studio's page: the top bar with search and language, the heading with
// the view switch, and the cards by category.
import { LayoutGrid, List, Search } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { categoryText, featureCategorySections, localizeFeature, visibleFeatureCards, type FeatureCard } from "@/lib/catalog/features";
import type { Language } from "@/lib/language";
import { searchFeatureCards } from "@/lib/studio/frame-rules";
import type { DashboardTextKey } from "@/lib/studio/studio-texts";
import { cn } from "@/lib/utils";
import { FeatureCardButton } from "./feature-card";

export function StudioGrid({
  texts,
  language,
  onLanguage,
  onOpen,
}: {
  texts: Record<DashboardTextKey, string>;
  language: Language;
  onLanguage: (language: Language) => void;
  onOpen: (feature: FeatureCard) => void;
}) {
  const [search, setSearch] = useState("");
  const [view, setView] = useState<"grid" | "list">("grid");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        field.current?.focus();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  const groups = searchFeatureCards(visibleFeatureCards, search, language);

  return (
    <div className="mx-auto flex w-full max-w-[80rem] flex-col gap-6 p-6">
      <div className="flex flex-wrap items-center gap-3">
        <div className="relative min-w-[16rem] flex-1">
          <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
          <Input
            ref={field}
            type="search"
            aria-label={texts.searchPlaceholder}
            placeholder={texts.searchPlaceholder}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            className="pl-9 pr-16"
          />
          <kbd className="pointer-events-none absolute right-3 top-1/2 -translate-y-1/2 rounded border border-border px-1.5 text-xs text-muted-foreground">
            Ctrl K
          </kbd>
        </div>
        <div className="flex gap-1">
          {(["id", "en"] as const).map((code) => (
            <Button
              key={code}
              type="button"
              size="sm"
              variant={code === language ? "default" : "outline"}
              aria-pressed={code === language}
              aria-label={`${texts.languageLabel}: ${code.toUpperCase()}`}
              onClick={() => onLanguage(code)}
            >
              {code.toUpperCase()}
            </Button>
          ))}
        </div>
        <span className="text-xs font-semibold text-muted-foreground">{texts.powered}</span>
      </div>

      <div className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <p className="text-xs font-semibold uppercase tracking-widest text-primary">{texts.eyebrow}</p>
          <h1 className="mt-1 text-3xl font-semibold">{texts.title}</h1>
          <p className="mt-2 max-w-2xl text-sm text-muted-foreground">{texts.subtitle}</p>
        </div>
        <div className="flex gap-1">
          <Button type="button" size="sm" variant={view === "grid" ? "default" : "outline"} aria-pressed={view === "grid"} onClick={() => setView("grid")}>
            <LayoutGrid />
            {texts.gridView}
          </Button>
          <Button type="button" size="sm" variant={view === "list" ? "default" : "outline"} aria-pressed={view === "list"} onClick={() => setView("list")}>
            <List />
            {texts.listView}
          </Button>
        </div>
      </div>

      {groups.length === 0 ? (
        <p className="py-10 text-center text-sm text-muted-foreground" data-testid="no-search-results">
          {texts.noSearchResults}
        </p>
      ) : (
        groups.map((group) => {
          const section = featureCategorySections.find((s) => s.id === group.category);
          const text = categoryText[group.category];
          return (
            <section key={group.category} aria-labelledby={`studio-category-${group.category}`} className="flex flex-col gap-3">
              <div>
                <h2 id={`studio-category-${group.category}`} className="text-lg font-semibold">
                  <span aria-hidden className="mr-2">
                    {section?.icon}
                  </span>
                  {text.title[language]}
                </h2>
                <p className="text-sm text-muted-foreground">{text.description[language]}</p>
              </div>
              <div className={cn("grid gap-4", view === "grid" ? "grid-cols-1 sm:grid-cols-2 lg:grid-cols-3" : "grid-cols-1")}>
                {group.cards.map((card) => {
                  const local = localizeFeature(card, language);
                  return (
                    <FeatureCardButton
                      key={card.slug}
                      feature={card}
                      title={local.localTitle}
                      description={local.localDescription}
                      language={language}
                      list={view === "list"}
                      onOpen={() => onOpen(card)}
                    />
                  );
                })}
              </div>
            </section>
          );
        })
      )}
    </div>
  );
}
