// The connector page's banner: what the engine is for.
import { Radio } from "lucide-react";
import type { ConnectorTexts } from "@/lib/connector/connector-state";

export function ConnectorHero({ t }: { t: ConnectorTexts }) {
  return (
    <section className="flex items-center justify-between rounded-3xl bg-gradient-to-r from-primary to-[#ffb800] p-7 text-primary-foreground">
      <div>
        <p className="text-xs font-bold uppercase tracking-[0.25em]">{t.connector}</p>
        <h2 className="mt-1 text-3xl font-black">TikTok Live Engine</h2>
        <p className="mt-2 max-w-xl text-sm">{t.description}</p>
      </div>
      <div className="hidden items-center gap-3 rounded-2xl bg-black/85 px-5 py-4 text-foreground lg:flex">
        <Radio className="size-6 text-primary" aria-hidden />
        <div>
          <p className="text-sm font-black">LIVE CONNECTOR</p>
          <p className="text-xs text-muted-foreground">Webcast runtime</p>
        </div>
      </div>
    </section>
  );
}
