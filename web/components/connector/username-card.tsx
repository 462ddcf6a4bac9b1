// The TikTok user name field and the Start button.
import { Plug } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { Input } from "@/components/ui/input";
import type { ConnectorTexts } from "@/lib/connector/connector-state";
import { cn } from "@/lib/utils";
import { Dots } from "./dots";

export function UsernameCard({
  t,
  username,
  onChange,
  connecting,
  disabled,
  onStart,
}: {
  t: ConnectorTexts;
  username: string;
  onChange: (value: string) => void;
  connecting: boolean;
  disabled: boolean;
  onStart: () => void;
}) {
  return (
    <Card className="rounded-2xl p-5">
      <label htmlFor="tiktok-username" className="text-sm text-muted-foreground">
        TikTok Username
      </label>
      <div className="mt-2 flex gap-3">
        <div className="relative flex-1">
          <Input
            id="tiktok-username"
            value={username}
            placeholder="Masukkan tanpa @"
            onChange={(event) => onChange(event.target.value)}
            className="h-11 rounded-lg bg-black/40 pr-8 text-base"
          />
          <span className="absolute right-3 top-1/2 -translate-y-1/2 text-muted-foreground" aria-hidden>
            ♪
          </span>
        </div>
        <Button
          type="button"
          disabled={disabled}
          onClick={onStart}
          data-testid="start-engine"
          className={cn(
            "h-11 rounded-lg px-5 font-bold disabled:opacity-60",
            !connecting && "bg-foreground text-background hover:bg-foreground/90",
          )}
        >
          {connecting ? (
            <>
              <span className="size-4 animate-spin rounded-full border-2 border-current border-t-transparent" aria-hidden />
              {t.connectingAction}
              <Dots />
            </>
          ) : (
            <>
              <Plug aria-hidden />
              {t.start}
            </>
          )}
        </Button>
      </div>
    </Card>
  );
}
