"use client";

// The viewer status card in one of its seven looks: live or not ("REC" or
// "OFF"), viewers now and viewers in total. Also drawn by the studio.
import "@/styles/viewer-status.css";
import type { ReactNode } from "react";
import { sanitizeViewerStatusThemeId } from "@/lib/state/sanitize";
import { RollingNumber } from "./rolling-number";

export interface ViewerStatusVisualProps {
  themeId: string;
  live: boolean;
  activeViewers: number;
  totalViewers: number;
  preview?: boolean;
}

const Dot = () => <span className="velmo-vs-dot" />;

function Ringed({ className, children }: { className: string; children: ReactNode }) {
  return (
    <>
      <span className="velmo-vs-ring-glow" />
      <span className="velmo-vs-ring" />
      <span className="velmo-vs-ring-fill" style={{ inset: 0 }} />
      <div className={`velmo-vs-body ${className}`}>{children}</div>
    </>
  );
}

export function ViewerStatusVisual({ themeId, live, activeViewers, totalViewers, preview = false }: ViewerStatusVisualProps) {
  const theme = sanitizeViewerStatusThemeId(themeId);
  const status = live ? "REC" : "OFF";
  const value = (n: number) => <RollingNumber value={n} className="velmo-vs-value" />;
  const statusValue = <span className="velmo-vs-value">{status}</span>;
  // The viewer and total cells with small captions over the values.
  const captionCells = (
    <>
      <div>
        <span className="velmo-vs-caption">VIEWER</span>
        {value(activeViewers)}
      </div>
      <div>
        <span className="velmo-vs-caption">TOTAL</span>
        {value(totalViewers)}
      </div>
    </>
  );

  let body: ReactNode;
  switch (theme) {
    case "broadcast-bar":
      body = (
        <>
          <div>
            <span className="velmo-vs-caption velmo-vs-status">
              <Dot /> STATUS
            </span>
            {statusValue}
          </div>
          {captionCells}
        </>
      );
      break;
    case "neon-capsule":
      body = (
        <>
          <div>
            <Dot /> <span className="velmo-vs-label">LIVE</span> {statusValue}
          </div>
          <div>
            <span className="velmo-vs-label">VIEWER</span> {value(activeViewers)}
          </div>
          <div>
            <span className="velmo-vs-label">TOTAL</span> {value(totalViewers)}
          </div>
        </>
      );
      break;
    case "stacked-hud":
      body = (
        <>
          <span className="velmo-vs-pill">
            <Dot /> {statusValue}
          </span>
          <div className="velmo-vs-row">
            <span className="velmo-vs-label">Viewer Aktif</span>
            {value(activeViewers)}
          </div>
          <div className="velmo-vs-row">
            <span className="velmo-vs-label">Total Live</span>
            {value(totalViewers)}
          </div>
        </>
      );
      break;
    case "ticket-analytics":
      body = (
        <>
          <span className="velmo-vs-caption">LIVE PASS</span>
          <div className="velmo-vs-columns">
            <span className="velmo-vs-status">
              <Dot /> {statusValue}
            </span>
            <div className="velmo-vs-cell">
              <span className="velmo-vs-caption">VIEWER</span>
              {value(activeViewers)}
            </div>
            <div className="velmo-vs-cell">
              <span className="velmo-vs-caption">TOTAL</span>
              {value(totalViewers)}
            </div>
          </div>
        </>
      );
      break;
    case "data-pods":
      body = (
        <>
          <div>
            <span className="velmo-vs-caption">STATUS</span>
            <span className="velmo-vs-status">
              <Dot /> {statusValue}
            </span>
          </div>
          {captionCells}
        </>
      );
      break;
    default:
      body = (
        <Ringed className="">
          <div className="velmo-vs-cell">
            <span className="velmo-vs-label velmo-vs-status">
              <Dot /> Status
            </span>
            {statusValue}
          </div>
          <span className="velmo-vs-divider" />
          <div className="velmo-vs-cell">
            <span className="velmo-vs-label">Viewer</span>
            {value(activeViewers)}
          </div>
          <span className="velmo-vs-divider" />
          <div className="velmo-vs-cell">
            <span className="velmo-vs-label">Total</span>
            {value(totalViewers)}
          </div>
        </Ringed>
      );
  }
  const ringed = theme === "rounded-card" || theme === "compact-pill";
  return (
    <div
      className={`velmo-vs velmo-vs-${theme}${ringed ? " velmo-vs-ringed" : ""}${live ? "" : " velmo-vs-offline"}`}
      data-theme={theme}
      data-live={live}
      style={preview ? { transform: "scale(0.76)", transformOrigin: "center" } : undefined}
    >
      {body}
    </div>
  );
}
