"use client";

import { useState } from "react";
import { BrandingFocusRuntime } from "@/components/overlay/branding/branding-focus-runtime";
import { FollowerAlertRuntime } from "@/components/overlay/follower/follower-alert-runtime";
import { JoinPreview } from "@/components/previews/join-preview";
import { Button } from "@/components/ui/button";
import { defaultState } from "@/lib/state/document";
import { joinTemplates } from "@/lib/themes/catalogs";

// A development page, linked from nowhere: the welcome preview with a chosen
// bubble template, and the follower alert and brand showcase in preview mode,
// as the studio shows them. One welcome preview at a time, because its sample
// joins go to every welcome renderer of the page.
export default function OverlayPreviewsPage() {
  const [templateId, setTemplateId] = useState("glass");
  return (
    <main className="min-h-screen bg-[#1f2430] p-8 text-white">
      <h1 className="mb-6 text-2xl font-bold">Overlay previews</h1>
      <div className="mb-4 flex gap-2">
        {joinTemplates.map((template) => (
          <Button
            key={template.id}
            variant={template.id === templateId ? "default" : "outline"}
            data-template-choice={template.id}
            onClick={() => setTemplateId(template.id)}
          >
            {template.name}
          </Button>
        ))}
      </div>
      <div className="grid grid-cols-2 gap-8">
        <section data-preview="join">
          <JoinPreview
            overlay={{
              ...defaultState.joinOverlay,
              templateId,
              animation: "confetti-multi",
              visibleFields: { ...defaultState.joinOverlay.visibleFields, badgeLevelUser: true },
            }}
          />
        </section>
        <div className="flex flex-col gap-8">
          <section data-preview="follower" className="h-[231px] overflow-hidden rounded-lg bg-[#111712]">
            {/* The stage's width, scaled down as the studio draws it. */}
            <div className="relative h-[420px] w-[1080px] origin-top-left scale-[0.55]">
              <FollowerAlertRuntime overlay={{ ...defaultState.followerAlertOverlay, themeId: "kawaii-yellow" }} preview />
            </div>
          </section>
          <section data-preview="branding" className="overflow-hidden rounded-lg bg-[#111712]">
            <BrandingFocusRuntime overlay={{ ...defaultState.brandingFocusOverlay, animationPreset: "searchbar-write" }} preview />
          </section>
        </div>
      </div>
    </main>
  );
}
