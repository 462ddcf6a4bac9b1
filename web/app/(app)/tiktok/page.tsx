export default function TikTokPage() {
  return <main>tiktok</main>;
}
