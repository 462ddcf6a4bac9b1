"use client";

// One card of the studio's grid: icon in its tone, title, description and
// action, tilting under the pointer (not on touch).
import {
  Award,
  ChartBar,
  Bell,
  CircleCheck,
  CircleHelp,
  Crown,
  Gamepad2,
  Gift,
  Heart,
  Highlighter,
  Image as ImageIcon,
  ListMusic,
  MessageCircle,
  Music,
  PanelRight,
  ThumbsUp,
  Trophy,
  UserPlus,
  Users,
  Volume2,
  type LucideIcon,
} from "lucide-react";
import { useState, type CSSProperties, type PointerEvent } from "react";
import { ObsLogoIcon } from "@/components/icons/obs-logo-icon";
import type { FeatureCard as Feature } from "@/lib/catalog/features";
import type { Language } from "@/lib/language";
import { cn } from "@/lib/utils";

const icons: Record<string, LucideIcon> = {
  "message-circle": MessageCircle,
  "user-plus": UserPlus,
  bell: Bell,
  "bar-chart": ChartBar,
  trophy: Trophy,
  highlighter: Highlighter,
  gift: Gift,
  heart: Heart,
  "thumbs-up": ThumbsUp,
  gamepad: Gamepad2,
  users: Users,
  badge: Award,
  image: ImageIcon,
  "panel-right": PanelRight,
  music: Music,
  "list-music": ListMusic,
  volume: Volume2,
  "circle-check": CircleCheck,
  crown: Crown,
  "circle-help": CircleHelp,
};

export function FeatureIcon({ name, className }: { name: string; className?: string }) {
  if (name === "obs") return <ObsLogoIcon size={24} className={className} />;
  const Icon = icons[name] ?? CircleHelp;
  return <Icon className={className} aria-hidden />;
}

const flat = { transform: "perspective(700px) rotateX(0deg) rotateY(0deg)", transition: "transform 450ms ease" };

export function FeatureCardButton({
  feature,
  title,
  description,
  language,
  list,
  onOpen,
}: {
  feature: Feature;
  title: string;
  description: string;
  language: Language;
  list: boolean;
  onOpen: () => void;
}) {
  const [tilt, setTilt] = useState<{ transform: string; transition: string }>(flat);
  const accent = feature.iconTone.foreground || "#8fd0ff";
  const move = (event: PointerEvent<HTMLButtonElement>) => {
    if (event.pointerType === "touch") return;
    const box = event.currentTarget.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width - 0.5;
    const y = (event.clientY - box.top) / box.height - 0.5;
    setTilt({ transform: `perspective(700px) rotateX(${-14 * y}deg) rotateY(${14 * x}deg)`, transition: "transform 60ms linear" });
  };
  const action = feature.action === "Tema" ? "Configure" : "Setup";
  return (
    <button
      type="button"
      data-testid={`feature-card-${feature.slug}`}
      data-slug={feature.slug}
      lang={language}
      onClick={onOpen}
      onPointerMove={move}
      onPointerLeave={() => setTilt(flat)}
      style={{ ...tilt, "--velmo-card-accent": accent } as CSSProperties}
      className={cn(
        "group flex w-full gap-4 rounded-lg border border-border bg-card p-5 text-left text-card-foreground shadow-sm",
        "hover:border-[var(--velmo-card-accent)] focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        list ? "flex-row items-center" : "flex-col",
      )}
    >
      <span
        className="flex size-11 shrink-0 items-center justify-center rounded-md [&_svg]:size-6"
        style={{ background: feature.iconTone.background, color: feature.iconTone.foreground }}
      >
        <FeatureIcon name={feature.icon} />
      </span>
      <span className="flex min-w-0 flex-1 flex-col gap-1">
        <span className="text-base font-semibold">{title}</span>
        <span className="text-sm text-muted-foreground">{description}</span>
      </span>
      <span className="text-xs font-semibold uppercase tracking-wide text-[var(--velmo-card-accent)]">{action}</span>
    </button>
  );
}
