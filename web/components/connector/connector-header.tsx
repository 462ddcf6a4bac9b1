// The connector page's title row: its name, the language switch and the maker line.
import { Button } from "@/components/ui/button";
import type { ConnectorTexts } from "@/lib/connector/connector-state";
import type { Language } from "@/lib/language";
import { cn } from "@/lib/utils";

export function ConnectorHeader({
  t,
  language,
  chooseLanguage,
}: {
  t: ConnectorTexts;
  language: Language;
  chooseLanguage: (next: Language) => void;
}) {
  return (
    <header className="flex items-center justify-between">
      <div>
        <p className="text-xs font-bold uppercase tracking-[0.3em] text-primary">{t.eyebrow}</p>
        <h1 className="mt-1 text-2xl font-black">{t.title}</h1>
      </div>
      <div className="flex items-center gap-3">
        <div className="flex rounded-full border border-input p-1">
          {(["id", "en"] as const).map((lang) => (
            <Button
              key={lang}
              type="button"
              variant={language === lang ? "default" : "ghost"}
              aria-label={`Bahasa: ${lang.toUpperCase()}`}
              onClick={() => chooseLanguage(lang)}
              className={cn("h-auto rounded-full px-3 py-1 text-xs font-bold", language !== lang && "text-muted-foreground")}
            >
              {lang.toUpperCase()}
            </Button>
          ))}
        </div>
        <span className="flex items-center gap-2 rounded-full border border-input px-3 py-1 text-xs text-muted-foreground">
          <span className="size-1.5 rounded-full bg-primary" />
          Powered by Velmo
        </span>
      </div>
    </header>
  );
}
