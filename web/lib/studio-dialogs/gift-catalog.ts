// The gift catalog as the dialogs load it: from the local server, never
// cached; a failed request is an error the dialog can show.
import { readGiftCatalog, type GiftCatalogEntry } from "../gifts/gift-catalog";
import { dashboardApiPath } from "../origins";

export type { GiftCatalogEntry };

export async function loadGiftCatalog(fetchImpl: typeof fetch = fetch): Promise<GiftCatalogEntry[]> {
  const response = await fetchImpl(dashboardApiPath("/api/gifts/catalog"), { cache: "no-store" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return readGiftCatalog(await response.json());
}
