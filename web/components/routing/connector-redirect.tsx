import { redirect } from "next/navigation";

// Routes that only send the window on to the connector page; the redirect
// travels in the page data, so the client router replaces the history entry.
export default function ConnectorRedirect(): never {
  redirect("/tiktok");
}
