{ Class properties: indexed properties, a default property, read-only properties, setters with checks. }
program lang_properties;
uses SysUtils;
type
  TBag = class
  private
    FItems: array of string;
    function GetItem(i: Integer): string;
    procedure SetItem(i: Integer; const value: string);
    function GetCount: Integer;
  public
    procedure Add(const s: string);
    property Items[i: Integer]: string read GetItem write SetItem; default;
    property Count: Integer read GetCount;
  end;

  TMatrix = class
  private
    FCells: array[0..2, 0..2] of Integer;
    function GetCell(r, c: Integer): Integer;
    procedure SetCell(r, c: Integer; v: Integer);
  public
    property Cells[r, c: Integer]: Integer read GetCell write SetCell;
  end;

function TBag.GetItem(i: Integer): string;
begin
  if (i < 0) or (i >= Length(FItems)) then Result := '?' else Result := FItems[i];
end;

procedure TBag.SetItem(i: Integer; const value: string);
begin
  if (i >= 0) and (i < Length(FItems)) then FItems[i] := value;
end;

function TBag.GetCount: Integer;
begin
  Result := Length(FItems);
end;

procedure TBag.Add(const s: string);
begin
  SetLength(FItems, Length(FItems) + 1);
  FItems[High(FItems)] := s;
end;

function TMatrix.GetCell(r, c: Integer): Integer;
begin
  Result := FCells[r, c];
end;

procedure TMatrix.SetCell(r, c: Integer; v: Integer);
begin
  FCells[r, c] := v;
end;

var
  bag: TBag;
  m: TMatrix;
  i: Integer;
begin
  bag := TBag.Create;
  bag.Add('x'); bag.Add('y'); bag.Add('z');
  bag[1] := 'why';
  bag.Items[2] := bag.Items[2] + '!';
  for i := 0 to bag.Count do Write(bag[i], ' ');
  WriteLn(bag.Count);
  m := TMatrix.Create;
  for i := 0 to 2 do m.Cells[i, i] := i + 1;
  m.Cells[0, 2] := m.Cells[1, 1] * 10;
  WriteLn(m.Cells[0, 0], m.Cells[1, 1], m.Cells[2, 2], ' ', m.Cells[0, 2], ' ', m.Cells[2, 0]);
  bag.Free;
  m.Free;
end.
