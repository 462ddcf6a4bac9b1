"use client";

// The stage of the check-in and superfan cards: one card centred on a
// transparent layer, the leaving one while no new card is shown.
import "./absen-cards.css";
import "../alerts/alert-shapes.css";
import { absenHeartCopy, absenTexts, absenThemeOf, type AbsenCard as AbsenCardRecord, type AbsenCopy } from "@/lib/alerts/absen-cards";
import { AbsenCard } from "./absen-card";

export interface AbsenAlertStageProps {
  event?: AbsenCardRecord;
  exiting?: AbsenCardRecord;
  themeId?: string;
  copy?: AbsenCopy;
  greetingText?: string;
  confirmText?: string;
  /** Fills its parent (previews) instead of the whole page. */
  embedded?: boolean;
}

export function AbsenAlertStage({
  event,
  exiting,
  themeId,
  copy = absenHeartCopy,
  greetingText,
  confirmText,
  embedded = false,
}: AbsenAlertStageProps) {
  const card = event ?? exiting;
  const { greeting, pill } = absenTexts(copy, greetingText, confirmText);
  return (
    <div className={`absen-stage${embedded ? " absen-stage-embedded" : ""}`}>
      {card && (
        <AbsenCard
          key={card.id}
          card={card}
          theme={absenThemeOf(themeId)}
          copy={copy}
          greeting={greeting}
          pill={pill}
          leaving={!event}
        />
      )}
    </div>
  );
}
