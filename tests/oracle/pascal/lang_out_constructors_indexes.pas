{ out parameters of managed types start empty; a constructor that raises runs the destructor
  before the handler; properties with an index specifier hand it to their reader and writer. }
program lang_out_constructors_indexes;
uses SysUtils, Variants;
type
  TLine = record
    Name: string;
    Count: Integer;
    Codes: array of Integer;
  end;
  TCodes = array of Integer;
  TSample = class
    FTube: string;
    constructor Create(const Tube: string; Broken: Boolean);
    destructor Destroy; override;
  end;
  TVitals = class
  private
    FValues: array[0..3] of Integer;
    function Get(Index: Integer): Integer;
    procedure Put(Index: Integer; Value: Integer);
    function GetText(Index: Integer): string;
  public
    property Pulse: Integer index 0 read Get write Put;
    property Resp: Integer index 1 read Get write Put;
    property Temp: Integer index 2 read Get;
    property PulseText: string index 0 read GetText;
    property RespText: string index 1 read GetText;
    function Summary: string;
  end;

constructor TSample.Create(const Tube: string; Broken: Boolean);
begin
  inherited Create;
  FTube := Tube;
  WriteLn('create ', Tube);
  if Broken then
    raise Exception.Create('tube ' + Tube + ' is broken');
end;

destructor TSample.Destroy;
begin
  WriteLn('destroy ran for ', FTube);
  inherited;
end;

function TVitals.Get(Index: Integer): Integer;
begin
  Result := FValues[Index] + Index * 1000;
end;

procedure TVitals.Put(Index: Integer; Value: Integer);
begin
  FValues[Index] := Value;
end;

function TVitals.GetText(Index: Integer): string;
begin
  Result := Format('#%d=%d', [Index, FValues[Index]]);
end;

function TVitals.Summary: string;
begin
  Pulse := Pulse + 1;
  Result := IntToStr(Pulse) + '/' + IntToStr(Resp);
end;

procedure Fill(out S: string; out A: TCodes; out R: TLine; out N: Integer; out V: Variant);
begin
  WriteLn('on entry [', S, '] ', Length(A), ' [', R.Name, '] ', R.Count, ' ', Length(R.Codes), ' ', N, ' ', VarIsEmpty(V));
  S := S + 'x';
  SetLength(A, Length(A) + 1);
  R.Name := R.Name + 'y';
end;

var
  S: string;
  A: TCodes;
  R: TLine;
  N: Integer;
  V: Variant;
  Sample: TSample;
  Vitals: TVitals;
begin
  S := 'keep'; SetLength(A, 3); R.Name := 'rec'; R.Count := 5; SetLength(R.Codes, 2); N := 7; V := 'held';
  Fill(S, A, R, N, V);
  WriteLn('after [', S, '] ', Length(A), ' [', R.Name, '] ', R.Count, ' ', N);
  try
    Sample := TSample.Create('EDTA', True);
    WriteLn('not reached');
  except
    on E: Exception do WriteLn('handler: ', E.Message);
  end;
  Sample := TSample.Create('SST', False);
  Sample.Free;
  Vitals := TVitals.Create;
  try
    Vitals.Pulse := 72;
    Vitals.Resp := 18;
    WriteLn(Vitals.Pulse, ' ', Vitals.Resp, ' ', Vitals.Temp, ' ', Vitals.PulseText, ' ', Vitals.RespText);
    WriteLn(Vitals.Summary);
  finally
    Vitals.Free;
  end;
end.
