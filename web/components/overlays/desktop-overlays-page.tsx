"use client";

// The overlays page: a compact editor for the chat list overlay and the
// welcome alert of the session's document, each with a live sample preview
// and the browser-source address to publish. Edits stay in the page until
// "Save Overlay".
import { Save } from "lucide-react";
import { useState } from "react";
import { ChatPreview } from "@/components/previews/chat-preview";
import { JoinPreview } from "@/components/previews/join-preview";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { chatOverlayView, joinOverlayView, themeHint, themePickerValue, themeSubtitle, chooseTheme } from "@/lib/overlays-page/overlay-edits";
import { publishedOverlayPath, publishedOverlayUrl } from "@/lib/overlays-page/published-urls";
import { useOverlayOrigin } from "@/lib/overlays-page/use-overlay-origin";
import { useOverlaysEditor } from "@/lib/overlays-page/use-overlays-editor";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { builtInThemes } from "@/lib/themes/chat-themes";
import { cn } from "@/lib/utils";
import { ChatOverlayEditor } from "./chat-overlay-editor";
import { EditorSection, SelectField, hintText } from "./editor-fields";
import { JoinOverlayEditor } from "./join-overlay-editor";
import { PublishCard } from "./publish-card";

type Tab = "chat" | "join";

const themeOptions = [...builtInThemes.map((t) => ({ value: t.id, label: t.name })), { value: "custom", label: "Custom HTML/CSS" }];

function Header() {
  return (
    <section className="rounded-lg border border-white/15 bg-white/10 p-6 text-white">
      <h1 className="text-2xl font-semibold">Overlays</h1>
      <p className="mt-1 text-sm text-white/70">Editor overlay OBS desktop-native Velmo.</p>
      <div className="mt-4 flex flex-wrap gap-2">
        <Badge>Chat List</Badge>
        <Badge variant="secondary">Chat Docs</Badge>
        <Badge variant="secondary">Chat Highlight</Badge>
      </div>
    </section>
  );
}

function PreviewHeading({
  title,
  subtitle,
  saving,
  saved,
  saveError,
  onSave,
}: {
  title: string;
  subtitle: string;
  saving: boolean;
  saved: boolean;
  saveError: string;
  onSave: () => void;
}) {
  return (
    <div className="mb-4 flex flex-wrap items-start justify-between gap-3">
      <div>
        <h2 className="text-lg font-semibold">{title}</h2>
        <p className={hintText} data-testid="preview-subtitle">
          {subtitle}
        </p>
      </div>
      <div className="flex items-center gap-3">
        {saved ? <span className="text-sm font-semibold text-[#1d6f54]">Saved</span> : null}
        {saveError ? (
          <span className="text-sm font-semibold text-[#b42318]" role="alert">
            Save failed: {saveError}
          </span>
        ) : null}
        <Button type="button" onClick={onSave} disabled={saving}>
          <Save aria-hidden />
          Save Overlay
        </Button>
      </div>
    </div>
  );
}

export function DesktopOverlaysPage({ sessionId = defaultDesktopSessionId }: { sessionId?: string }) {
  const [tab, setTab] = useState<Tab>("chat");
  const origin = useOverlayOrigin();
  const editor = useOverlaysEditor(sessionId);
  const edited = editor.edited;

  const body = (() => {
    if (!edited) {
      return (
        <section className="rounded-lg border border-white/15 bg-white/10 p-6 text-white/80" data-testid="overlays-loading">
          Loading overlay...
        </section>
      );
    }
    const chat = chatOverlayView(edited.chat);
    const join = joinOverlayView(edited.join);
    const published = tab === "chat" ? { kind: "chat" as const, id: chat.id } : { kind: "join" as const, id: join.id };
    const saveProps = { saving: editor.saving, saved: editor.saved, saveError: editor.saveError, onSave: () => void editor.save() };
    return (
      <Tabs value={tab} onValueChange={(value) => setTab(value as Tab)} className="grid gap-5 xl:grid-cols-[320px_minmax(0,1fr)]">
        <div className="flex min-w-0 flex-col gap-5">
          <EditorSection>
            <TabsList className="grid w-full grid-cols-2 bg-[#eef3ee] text-[#64736b]">
              <TabsTrigger value="chat" className="data-[state=active]:bg-white data-[state=active]:text-[#17201b]">
                Chat List
              </TabsTrigger>
              <TabsTrigger value="join" className="data-[state=active]:bg-white data-[state=active]:text-[#17201b]">
                Join Info
              </TabsTrigger>
            </TabsList>
          </EditorSection>
          {tab === "chat" ? (
            <EditorSection title="Theme Picker">
              <SelectField
                label="Template"
                value={themePickerValue(chat)}
                options={themeOptions}
                hint={themeHint(chat)}
                onChange={(value) => editor.editChat((c) => chooseTheme(c, value))}
              />
            </EditorSection>
          ) : null}
          <PublishCard
            url={publishedOverlayUrl(origin, published.kind, published.id, sessionId)}
            path={publishedOverlayPath(published.kind, published.id, sessionId)}
          />
        </div>
        <TabsContent value="chat" className="mt-0 flex min-w-0 flex-col gap-5">
          <EditorSection>
            <PreviewHeading title="Chat List Preview" subtitle={themeSubtitle(chat)} {...saveProps} />
            <div className="chat-preview-compact-frame overflow-hidden rounded-lg">
              <ChatPreview overlay={chat} />
            </div>
          </EditorSection>
          <ChatOverlayEditor view={chat} edit={editor.editChat} />
        </TabsContent>
        <TabsContent value="join" className="mt-0 flex min-w-0 flex-col gap-5">
          <EditorSection>
            <PreviewHeading title="Join Info Preview" subtitle="Free-size particle canvas for OBS" {...saveProps} />
            <JoinPreview overlay={join} className="overlay-preview-surface h-[360px] overflow-hidden rounded-lg" />
          </EditorSection>
          <JoinOverlayEditor view={join} edit={editor.editJoin} />
        </TabsContent>
      </Tabs>
    );
  })();

  return (
    <div className={cn("velmo-theme-scroll h-full overflow-y-auto")}>
      <div className="mx-auto flex w-full max-w-[80rem] flex-col gap-5 p-6">
        <Header />
        {body}
      </div>
    </div>
  );
}
