import { DesktopTikTokPage } from "@/components/connector/desktop-tiktok-page";

export default function TikTokPage() {
  return <DesktopTikTokPage />;
}
