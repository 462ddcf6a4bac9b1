"use client";

// The publish box: the browser-source address OBS loads, a copy button and
// a link that opens the overlay in this page's router.
import { Copy, Eye } from "lucide-react";
import Link from "next/link";
import { Button } from "@/components/ui/button";
import { EditorSection, lightOutline } from "./editor-fields";

function copyAddress(text: string) {
  // Where the browser offers no clipboard the button does nothing.
  void navigator.clipboard?.writeText?.(text)?.catch(() => undefined);
}

export function PublishCard({ url, path }: { url: string; path: string }) {
  return (
    <EditorSection title="Publish">
      <code className="block truncate rounded-md bg-[#eef3ee] px-3 py-2 font-mono text-xs" title={url} data-testid="published-url">
        {url}
      </code>
      <div className="mt-3 flex gap-2">
        <Button type="button" variant="outline" size="sm" className={lightOutline} onClick={() => copyAddress(url)}>
          <Copy aria-hidden />
          Copy
        </Button>
        <Button asChild size="sm">
          <Link href={path}>
            <Eye aria-hidden />
            Preview
          </Link>
        </Button>
      </div>
    </EditorSection>
  );
}
