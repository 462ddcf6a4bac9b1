"use client";

import { Button } from "@/components/ui/button";
import { useLanguagePreference, type Language } from "@/lib/language";

const texts: Record<Language, string> = {
  id: "Halaman ini sedang disiapkan.",
  en: "This page is being prepared.",
};

/** Stands in for a page whose own component is not built yet. */
export function PendingPage({ title }: { title: string }) {
  const [language, setLanguage] = useLanguagePreference();
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 p-8 text-center">
      <h1 className="text-2xl font-semibold">{title}</h1>
      <p className="text-sm text-muted-foreground" data-testid="pending-text">
        {texts[language]}
      </p>
      <div className="flex gap-2" role="group" aria-label="Language">
        {(["id", "en"] as const).map((choice) => (
          <Button
            key={choice}
            size="sm"
            variant={choice === language ? "default" : "outline"}
            aria-pressed={choice === language}
            onClick={() => setLanguage(choice)}
          >
            {choice.toUpperCase()}
          </Button>
        ))}
      </div>
    </main>
  );
}
