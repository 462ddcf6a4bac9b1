"use client";

// The chat tab's main column: the settings, the message style and the custom
// HTML/CSS template with its file imports.
import { useRef } from "react";
import { Button } from "@/components/ui/button";
import { Label } from "@/components/ui/label";
import { Textarea } from "@/components/ui/textarea";
import { animationInOptions, animationOutOptions } from "@/lib/catalog/editor-options";
import { importCssTemplate, importHtmlTemplate, withChatField, withMember } from "@/lib/overlays-page/overlay-edits";
import type { ChatOverlaySettings } from "@/lib/state/document";
import { chatFieldLabels } from "@/lib/state/limits";
import type { JsonObject } from "@/lib/state/values";
import { cn } from "@/lib/utils";
import {
  ColorField,
  EditorSection,
  FieldSwitches,
  NumberField,
  SelectField,
  SwitchField,
  TextField,
  lightField,
  lightOutline,
} from "./editor-fields";

type Edit = (change: (chat: JsonObject) => JsonObject) => void;

const layoutOptions = [
  { value: "vertical", label: "Vertical" },
  { value: "horizontal", label: "Horizontal" },
];
const verticalOptions = [
  { value: "bottom-to-top", label: "Bottom to Top" },
  { value: "top-to-bottom", label: "Top to Bottom" },
];
const horizontalOptions = [
  { value: "left-to-right", label: "Left to Right" },
  { value: "right-to-left", label: "Right to Left" },
];

/** A hidden file input opened by a button; the picked file's text is handed on, and the input cleared. */
function ImportButton({ label, accept, onText }: { label: string; accept: string; onText: (text: string) => void }) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <Button type="button" size="sm" variant="outline" className={lightOutline} onClick={() => input.current?.click()}>
        {label}
      </Button>
      <input
        ref={input}
        type="file"
        accept={accept}
        className="hidden"
        aria-label={label}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          if (!file) return;
          // A file that cannot be read changes nothing.
          file.text().then(onText, () => undefined);
        }}
      />
    </>
  );
}

export function ChatOverlayEditor({ view, edit }: { view: ChatOverlaySettings; edit: Edit }) {
  const set = (member: keyof ChatOverlaySettings) => (value: unknown) => edit((chat) => withMember(chat, member, value));
  return (
    <>
      <div className="grid gap-5 lg:grid-cols-2">
        <EditorSection title="Overlay Settings">
          <div className="flex flex-col gap-4">
            <SelectField label="Layout" value={view.layout} options={layoutOptions} onChange={set("layout")} />
            <SelectField label="Vertical Direction" value={view.verticalDirection} options={verticalOptions} onChange={set("verticalDirection")} />
            <SelectField
              label="Horizontal Direction"
              value={view.horizontalDirection}
              options={horizontalOptions}
              onChange={set("horizontalDirection")}
            />
            <NumberField label="Max Messages" value={view.maxMessages} min={1} max={12} onChange={set("maxMessages")} />
            <NumberField label="Message Visibility Time" value={view.visibilitySeconds} min={3} onChange={set("visibilitySeconds")} />
            <SelectField label="Animation In" value={view.animationIn} options={animationInOptions} onChange={set("animationIn")} />
            <SelectField label="Animation Out" value={view.animationOut} options={animationOutOptions} onChange={set("animationOut")} />
            <SwitchField label="Edge Fade" checked={view.edgeFade === true} onChange={set("edgeFade")} />
          </div>
        </EditorSection>
        <EditorSection title="Message Style">
          <div className="flex flex-col gap-4">
            <TextField label="Font Family" value={view.fontFamily} onChange={set("fontFamily")} />
            <NumberField label="Font Size" value={view.fontSize} min={10} max={48} onChange={set("fontSize")} />
            <NumberField label="Font Weight" value={view.fontWeight} min={100} max={900} step={100} onChange={set("fontWeight")} />
            <ColorField label="Font Color" value={view.fontColor} onChange={set("fontColor")} />
            <SwitchField label="Text Glow" checked={view.textGlow === true} onChange={set("textGlow")} />
            <SwitchField label="Shadow" checked={view.shadow === true} onChange={set("shadow")} />
            <FieldSwitches
              title="Visible Fields"
              labels={chatFieldLabels}
              visible={view.visibleFields}
              onChange={(key, on) => edit((chat) => withChatField(chat, view, key, on))}
            />
          </div>
        </EditorSection>
      </div>
      <EditorSection title="Custom HTML Template">
        <div className="mb-4 flex flex-wrap gap-2">
          <ImportButton label="Import HTML" accept=".html,.htm,text/html" onText={(text) => edit((chat) => importHtmlTemplate(chat, text))} />
          <ImportButton label="Import CSS" accept=".css,text/css" onText={(text) => edit((chat) => importCssTemplate(chat, text))} />
        </div>
        <div className="grid gap-4 lg:grid-cols-2">
          {(
            [
              ["theme.html", "customHtml"],
              ["theme.css", "customCss"],
            ] as const
          ).map(([name, member]) => (
            <div key={member} className="flex min-w-0 flex-col gap-2">
              <Label htmlFor={`template-${member}`}>{name}</Label>
              <Textarea
                id={`template-${member}`}
                rows={9}
                spellCheck={false}
                className={cn(lightField, "font-mono text-xs")}
                value={view[member]}
                onChange={(e) => {
                  const text = e.target.value;
                  edit((chat) => ({ ...chat, [member]: text, useCustomTheme: true }));
                }}
              />
            </div>
          ))}
        </div>
      </EditorSection>
    </>
  );
}
